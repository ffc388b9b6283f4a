#include "platform/UndoStack.h"

namespace qvx {

// The byte form is the one most owners use: built once here.
template class TUndoStackOf<QByteArray>;

}  // namespace qvx
