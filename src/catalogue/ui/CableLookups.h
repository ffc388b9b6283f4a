#pragma once
// The cable-type and cable-mark lookups that the element options and the
// cable property frame both show, and the rule that ties them: the marks
// follow the current cable type.

#include <QString>

class QWidget;

namespace qvx {

class TDataSet;
class TdmComponents;
class TRxLookupEdit;

// "rleCableType": the cable types by CID, shown by CABLETYPE.
TRxLookupEdit* NewCableTypeLookup(TdmComponents& dm, QWidget* parent);
// "rleCableMark": the marks of the current type by MID, shown by CABLEMARK.
TRxLookupEdit* NewCableMarkLookup(TdmComponents& dm, QWidget* parent);

// The key of the current record, or nothing when the table shows none.
QString CurrentKey(TDataSet& table, const char* field);

// The marks follow the current cable type: its first mark is now current.
void FollowCableType(TdmComponents& dm, TRxLookupEdit& markLookup);

}  // namespace qvx
