/*
 * Builds the two cable choosers over the shared catalogue tables and keeps the mark in step with
 * the type: once the type moves, the mark chooser takes the key of whatever row is then current in
 * the mark table.
 */
#include "catalogue/ui/CableLookups.h"

#include "catalogue/DmComponents.h"
#include "platform/ui/dbui/RxLookupEdit.h"

namespace qvx {

namespace {

TRxLookupEdit* NewLookup(const char* name, const char* keyField, const char* displayField,
                         TDataSource& source, QWidget* parent)
{
    auto* edit = new TRxLookupEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetLookupField(QString::fromLatin1(keyField));
    edit->SetLookupDisplay(QString::fromLatin1(displayField));
    edit->SetLookupSource(&source);
    return edit;
}

}  // namespace

TRxLookupEdit* NewCableTypeLookup(TdmComponents& dm, QWidget* parent)
{
    return NewLookup("rleCableType", "CID", "CABLETYPE", dm.dsCableT, parent);
}

TRxLookupEdit* NewCableMarkLookup(TdmComponents& dm, QWidget* parent)
{
    return NewLookup("rleCableMark", "MID", "CABLEMARK", dm.dsCableM, parent);
}

QString CurrentKey(TDataSet& table, const char* field)
{
    // A closed or empty table, like a field that is not found, gives an empty string rather than
    // an error.
    if (!table.Active() || table.IsEmpty())
        return {};
    TField* key = table.FindField(QString::fromLatin1(field));
    return key ? key->AsString() : QString();
}

void FollowCableType(TdmComponents& dm, TRxLookupEdit& markLookup)
{
    // The mark table must already show the new type's rows; if it has none, the chooser gets an
    // empty value.
    markLookup.SetValue(CurrentKey(dm.tblCableM, "MID"));
}

}  // namespace qvx
