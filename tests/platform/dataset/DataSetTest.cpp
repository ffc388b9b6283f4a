/*
 * Exercises the dataset framework through an in-memory table: cursor movement, bookmarks,
 * searching, editing, events, links and field conversion. Tests fill the storage first and then
 * open the dataset; from there the cursor passes over deleted and filtered records, while record
 * numbers and counts still include them. Values can be written just in the edit and insert states,
 * and Post, Cancel or leaving the record ends such a state. Data sources carry changes on to links
 * and to detail datasets. Stored values are read separately from field values to tell a pending
 * change from a written one.
 */
#include "DataSetFixture.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/MasterDataLink.h"

#include <gtest/gtest.h>

using namespace qvx;
using namespace qvx::test;

namespace {

int Id(TDataSet& ds)
{
    return ds.FieldByName(QStringLiteral("ID")).AsInteger();
}

// One way of having no visible record: an empty storage, deletion marks on each record, or a
// filter that refuses them. The expected count differs because hidden records still count.
struct EmptyCase {
    const char* name;
    QList<int> ids;
    QList<int> deleted;
    bool filterAll;
    int recordCount;
};

class NoVisibleRecords : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(NoVisibleRecords, shouldStandAtBothEndsWithNullFields)
{
    const EmptyCase& c = GetParam();
    auto ds = MakeTable(c.ids, c.deleted);
    if (c.filterAll)
        ds->OnFilterRecord = [](TDataSet&, bool& accept) { accept = false; };
    ds->Open();
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_TRUE(ds->Bof());
    EXPECT_TRUE(ds->Eof());
    // MoveBy returns how many records it really passed, so with nothing visible it is 0 in both
    // directions.
    EXPECT_EQ(ds->MoveBy(1), 0);
    EXPECT_EQ(ds->MoveBy(-1), 0);
    ds->Last();
    EXPECT_TRUE(ds->Bof() && ds->Eof());
    ds->First();
    EXPECT_TRUE(ds->Bof() && ds->Eof());
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("ID")).IsNull());
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NAME")).AsString(), QString());
    EXPECT_FALSE(ds->GetBookmark().has_value());
    // The count is the storage's, hidden records included.
    EXPECT_EQ(ds->RecordCount(), c.recordCount);
    // There is no current record to delete, which is an error and not a silent no-op.
    EXPECT_THROW(ds->Delete(), EDatabaseError);
}

// The last argument names each test after its case. GoogleTest accepts just letters, digits and
// underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Cases, NoVisibleRecords,
                         ::testing::Values(EmptyCase{"empty", {}, {}, false, 0},
                                           EmptyCase{"allDeleted", {1, 2, 3}, {1, 2, 3}, false, 3},
                                           EmptyCase{"allFiltered", {1, 2, 3}, {}, true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataSet, shouldShowDeletedRecordsOnlyWhenAsked)
{
    auto ds = MakeTable({1, 2, 3}, {1, 2, 3});
    ds->ShowDeleted = true;
    ds->Open();
    EXPECT_EQ(VisibleIds(*ds), (QList<int>{1, 2, 3}));
}

TEST(DataSet, shouldWalkVisibleRecordsAndStopAtTheEnds)
{
    // Visible are 1, 3 and 5, and each ID equals its storage position.
    auto ds = MakeTable({1, 2, 3, 4, 5}, {2, 4});
    ds->Open();
    EXPECT_TRUE(ds->Bof());
    EXPECT_FALSE(ds->Eof());
    EXPECT_EQ(Id(*ds), 1);
    EXPECT_EQ(ds->RecNo(), 1);
    ds->Next();
    EXPECT_EQ(Id(*ds), 3);
    EXPECT_EQ(ds->RecNo(), 3);  // the storage position, hidden records counted
    EXPECT_FALSE(ds->Bof());
    ds->Next();
    EXPECT_EQ(Id(*ds), 5);
    EXPECT_FALSE(ds->Eof());
    // Standing on the last record is not yet Eof; the failed step beyond it sets the flag.
    ds->Next();
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(Id(*ds), 5);  // Eof keeps the last record current
    // From 5 the cursor can pass 3 and 1 and no more, so the result is 2. The count is positive
    // for backward moves as well.
    EXPECT_EQ(ds->MoveBy(-5), 2);
    EXPECT_TRUE(ds->Bof());
    EXPECT_EQ(Id(*ds), 1);
    ds->Last();
    // Last sets Eof at once, while a walk with Next needs one more step to get there.
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(Id(*ds), 5);
    EXPECT_EQ(ds->MoveBy(-1), 1);
    EXPECT_EQ(Id(*ds), 3);
}

TEST(DataSet, shouldMoveToNextVisibleOnSetRecNoOfHiddenRecord)
{
    auto ds = MakeTable({1, 2, 3, 4}, {2});
    ds->Open();
    // Record 2 is deleted, so the cursor slides forward to 3. A visible target such as 4 is taken
    // as it is.
    ds->SetRecNo(2);
    EXPECT_EQ(Id(*ds), 3);
    ds->SetRecNo(4);
    EXPECT_EQ(Id(*ds), 4);
}

TEST(DataSet, shouldMakeNextOrElsePreviousVisibleRecordCurrentOnDelete)
{
    auto ds = MakeTable({1, 2, 3, 4, 5}, {3});
    ds->Open();
    ds->SetRecNo(2);
    ds->Delete();
    EXPECT_EQ(Id(*ds), 4);  // record 3 is hidden, so 4 is the next visible one
    EXPECT_TRUE(ds->StoredDeleted(2));
    EXPECT_EQ(ds->RecordCount(), 5);  // the record stays in storage
    ds->Last();
    ds->Delete();
    EXPECT_EQ(Id(*ds), 4);  // no next: the previous visible one
    // Falling back to the previous record must not count as reaching the end, although 4 is now
    // the last visible one.
    EXPECT_FALSE(ds->Eof());
    // Records 2, 3 and 5 are hidden by now, so deleting 4 skips back over two of them to 1.
    ds->Delete();
    EXPECT_EQ(Id(*ds), 1);
    ds->Delete();
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_EQ(VisibleIds(*ds), QList<int>{});
}

TEST(DataSet, shouldReturnToBookmarkAndCompareBookmarks)
{
    auto ds = MakeTable({10, 20, 30});
    ds->Open();
    ds->Next();
    const TBookmark mark = ds->GetBookmark();
    ASSERT_TRUE(mark.has_value());
    ds->Last();
    ds->GotoBookmark(mark);
    EXPECT_EQ(Id(*ds), 20);
    // Last had set Eof; going to the bookmark has to clear it along with moving the cursor.
    EXPECT_FALSE(ds->Eof());

    struct Row {
        TBookmark a, b;
        int sign;
    };
    // An empty bookmark sorts after a real one, and two empty ones are equal.
    for (const Row& r : {Row{1, 2, -1}, Row{2, 1, 1}, Row{2, 2, 0}, Row{1, std::nullopt, -1},
                         Row{std::nullopt, 1, 1}, Row{std::nullopt, std::nullopt, 0}}) {
        const int got = ds->CompareBookmarks(r.a, r.b);
        // Reduces the result to -1, 0 or 1, because just its sign is checked: a result of -7 would
        // give 0 - 1 = -1.
        EXPECT_EQ((got > 0) - (got < 0), r.sign);
    }
}

TEST(DataSet, shouldLocateByKeyOrStandAfterLastRecord)
{
    auto ds = MakeTable({1, 2, 3, 4}, {4});
    ds->Open();
    EXPECT_TRUE(ds->Locate(QStringLiteral("ID"), 3));
    EXPECT_EQ(Id(*ds), 3);
    EXPECT_FALSE(ds->Eof());
    // Numbers compare numerically, whatever form the key has.
    EXPECT_TRUE(ds->Locate(QStringLiteral("ID"), QStringLiteral("2")));
    EXPECT_EQ(Id(*ds), 2);
    // Prices are ID times 1.5, so 1.5 belongs to ID 1.
    EXPECT_TRUE(ds->Locate(QStringLiteral("PRICE"), 1.5));
    EXPECT_EQ(Id(*ds), 1);
    // Texts compare exactly.
    EXPECT_FALSE(ds->Locate(QStringLiteral("NAME"), QStringLiteral("n3")));
    EXPECT_TRUE(ds->Eof());
    // Record 4 is deleted, so a failed search ends on 3 with Eof set, and the former position is
    // lost. A caller that needs it must keep a bookmark.
    EXPECT_EQ(Id(*ds), 3);  // after the last visible record
    // Field names are separated by semicolons and paired with the list by position.
    EXPECT_TRUE(ds->Locate(QStringLiteral("NAME;ID"), QVariantList{QStringLiteral("N2"), 2}));
    EXPECT_EQ(Id(*ds), 2);
    // N2 and ID 3 both exist, but in different records; a match needs both in the same one.
    EXPECT_FALSE(ds->Locate(QStringLiteral("NAME;ID"), QVariantList{QStringLiteral("N2"), 3}));
    // A hidden record is never found.
    EXPECT_FALSE(ds->Locate(QStringLiteral("ID"), 4));
    EXPECT_TRUE(ds->Eof());
    // With no fields to compare nothing can fail to match, so the first visible record is found.
    EXPECT_TRUE(ds->Locate(QString(), QVariantList{}));
    EXPECT_EQ(Id(*ds), 1);
    // An unknown field name raises an error, so it can't be mistaken for a search without a
    // result.
    EXPECT_THROW(ds->Locate(QStringLiteral("NOPE"), 1), EDatabaseError);

    EXPECT_EQ(ds->Lookup(QStringLiteral("ID"), {2}, QStringLiteral("NAME")).toString(), QStringLiteral("N2"));
    // Lookup moves the cursor like Locate does; it is no read-only query.
    EXPECT_EQ(Id(*ds), 2);
    // Several result fields come back as a list in the order asked: N3 and 3 * 1.5 = 4.5.
    const QVariant pair = ds->Lookup(QStringLiteral("ID"), {3}, QStringLiteral("NAME;PRICE"));
    EXPECT_EQ(pair.toList(), (QVariantList{QStringLiteral("N3"), 4.5}));
    // A failed Lookup returns an invalid variant and, as the next check shows, leaves the dataset
    // at Eof.
    EXPECT_FALSE(ds->Lookup(QStringLiteral("ID"), {9}, QStringLiteral("NAME")).isValid());
    EXPECT_TRUE(ds->Eof());
}

TEST(DataSet, shouldFireEventsInOrder)
{
    auto ds = MakeTable({1, 2});
    QStringList log;
    // Makes a handler that appends its own name. The name is captured by value because the
    // parameter ends with this call, while the log is shared by reference.
    auto rec = [&log](const char* name) {
        return [&log, name](TDataSet&) { log << QString::fromLatin1(name); };
    };
    ds->BeforeOpen = rec("BeforeOpen");
    ds->AfterOpen = rec("AfterOpen");
    ds->BeforeClose = rec("BeforeClose");
    ds->AfterClose = rec("AfterClose");
    ds->BeforeInsert = rec("BeforeInsert");
    ds->AfterInsert = rec("AfterInsert");
    ds->OnNewRecord = rec("OnNewRecord");
    ds->BeforeEdit = rec("BeforeEdit");
    ds->AfterEdit = rec("AfterEdit");
    ds->BeforePost = rec("BeforePost");
    ds->AfterPost = rec("AfterPost");
    ds->BeforeCancel = rec("BeforeCancel");
    ds->AfterCancel = rec("AfterCancel");
    ds->BeforeDelete = rec("BeforeDelete");
    ds->AfterDelete = rec("AfterDelete");
    ds->BeforeScroll = rec("BeforeScroll");
    ds->AfterScroll = rec("AfterScroll");

    // Opening gives AfterScroll without BeforeScroll, as there is no record to leave yet.
    ds->Open();
    ds->Next();
    ds->Edit();
    ds->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("x"));
    ds->Post();
    // Append nests its events: BeforeInsert, BeforeScroll, OnNewRecord, AfterInsert, AfterScroll.
    // Defaults are thus filled in before AfterInsert handlers run.
    ds->Append();
    ds->Cancel();
    // The scroll pair interleaves with the deletion: BeforeScroll comes before AfterDelete, and
    // AfterScroll is last.
    ds->Delete();
    ds->Close();
    EXPECT_EQ(log,
              (QStringList{"BeforeOpen",   "AfterOpen",    "AfterScroll",  "BeforeScroll", "AfterScroll",
                           "BeforeEdit",   "AfterEdit",    "BeforePost",   "AfterPost",    "BeforeInsert",
                           "BeforeScroll", "OnNewRecord",  "AfterInsert",  "AfterScroll",  "BeforeCancel",
                           "AfterCancel",  "BeforeDelete", "BeforeScroll", "AfterDelete",  "AfterScroll",
                           "BeforeClose",  "AfterClose"}));
}

TEST(DataSet, shouldKeepEditsOnlyWhenPosted)
{
    auto ds = MakeTable({1, 2, 3});
    ds->Open();
    // The reference is kept through edits, cancels and posts below and reads the current record
    // each time.
    TField& name = ds->FieldByName(QStringLiteral("NAME"));
    EXPECT_THROW(name.SetAsString(QStringLiteral("browse")), EDatabaseError);

    ds->Edit();
    EXPECT_EQ(ds->State(), TDataSetState::dsEdit);
    name.SetAsString(QStringLiteral("changed"));
    EXPECT_TRUE(ds->Modified());
    EXPECT_EQ(name.AsString(), QStringLiteral("changed"));
    ds->Cancel();
    EXPECT_EQ(name.AsString(), QStringLiteral("N1"));

    ds->Edit();
    name.SetAsString(QStringLiteral("kept"));
    ds->Next();  // leaving the record posts it
    EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
    // Record 1, field index 1: the edit reached the storage without an explicit Post.
    EXPECT_EQ(ds->StoredValue(1, 1).toString(), QStringLiteral("kept"));

    ds->Edit();
    // The refused text raises an error but does not end the edit, so a Cancel follows.
    EXPECT_THROW(ds->FieldByName(QStringLiteral("ID")).SetAsString(QStringLiteral("x1")), EDatabaseError);
    ds->Cancel();

    ds->FieldByName(QStringLiteral("ID")).SetReadOnly(true);
    ds->Edit();
    // The edit state alone is not enough: a read-only field refuses the write there too.
    EXPECT_THROW(ds->FieldByName(QStringLiteral("ID")).SetAsInteger(7), EDatabaseError);
    ds->Cancel();
}

TEST(DataSet, shouldInsertBeforeCurrentAppendAtEndAndCancelBackToOrigin)
{
    auto ds = MakeTable({1, 2, 3});
    int nextId = 100;
    // Each new record takes the next number, kept or not: 100 and 101 are posted below, while 102
    // and 103 go to the cancelled and the dropped record.
    ds->OnNewRecord = [&nextId](TDataSet& d) { d.FieldByName(QStringLiteral("ID")).SetAsInteger(nextId++); };
    ds->Open();
    ds->SetRecNo(3);
    ds->Insert();
    EXPECT_EQ(ds->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Id(*ds), 100);  // the default of OnNewRecord
    // Values set by OnNewRecord do not count as changes. This is what later lets an untouched new
    // record be told from one that was filled in.
    EXPECT_FALSE(ds->Modified());
    ds->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("new"));
    ds->Post();
    EXPECT_EQ(Id(*ds), 100);
    EXPECT_EQ(ds->RecNo(), 3);  // the new record took the place of the old record 3
    EXPECT_EQ(VisibleIds(*ds), (QList<int>{1, 2, 100, 3}));

    ds->SetRecNo(1);
    ds->Append();
    ds->Post();  // posted even untouched: only leaving the record drops an untouched one
    // Append ignores the current record 1 and goes behind the four stored ones, to position 5.
    EXPECT_EQ(ds->RecNo(), 5);
    EXPECT_EQ(VisibleIds(*ds), (QList<int>{1, 2, 100, 3, 101}));

    ds->SetRecNo(2);
    ds->Insert();
    ds->Cancel();
    // Cancel returns to the record that was current before Insert, not to the start.
    EXPECT_EQ(Id(*ds), 2);
    ds->Insert();
    ds->Next();  // untouched new record is dropped when leaving it
    EXPECT_EQ(ds->StoredCount(), 5);
    // The dropped record leads back to ID 2, and Next goes on from there to 100. The storage still
    // holds 5 records.
    EXPECT_EQ(Id(*ds), 100);
}

TEST(DataSet, shouldInsertIntoEmptyDataSet)
{
    auto ds = MakeTable({});
    ds->Open();
    ds->Edit();  // edit of nothing starts a new record
    EXPECT_EQ(ds->State(), TDataSetState::dsInsert);
    ds->FieldByName(QStringLiteral("ID")).SetAsInteger(7);
    ds->Post();
    EXPECT_EQ(VisibleIds(*ds), QList<int>{7});
    EXPECT_FALSE(ds->IsEmpty());
}

// Logs each notification a data link receives, in order, so tests can compare the whole sequence.
// Active and Editing are read inside the callback, so the log also proves that the state has
// already changed when the link is told.
class RecordingLink : public TDataLink {
public:
    QStringList log;

protected:
    void ActiveChanged() override { log << (Active() ? "active" : "inactive"); }
    void EditingChanged() override { log << (Editing() ? "editing" : "browsing"); }
    void DataSetChanged() override { log << "changed"; }
    void DataSetScrolled() override { log << "scrolled"; }
    void RecordChanged(TField* field) override
    {
        // A null field gives the bare prefix, which keeps such a call apart from the change of a
        // named field.
        log << "record:" + (field ? field->FieldName() : QString());
    }
};

TEST(DataSet, shouldNotifyDataLinksAndHoldThemWhileControlsDisabled)
{
    auto ds = MakeTable({1, 2, 3});
    TDataSource source(ds.get());
    RecordingLink link;
    link.SetDataSource(&source);
    int dataChanges = 0;
    QList<TDataSetState> states;
    source.OnDataChange = [&](TDataSource&, TField*) { ++dataChanges; };
    source.OnStateChange = [&](TDataSource& s) { states << s.State(); };

    ds->Open();
    ds->Next();
    ds->Edit();
    ds->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("x"));
    ds->Post();
    // Open gives "active", Next "scrolled", Edit "editing" and the assignment "record:NAME"; Post
    // gives the last two, with the end of editing told before the changed data.
    EXPECT_EQ(link.log, (QStringList{"active", "scrolled", "editing", "record:NAME", "browsing", "changed"}));
    EXPECT_EQ(states, (QList<TDataSetState>{TDataSetState::dsBrowse, TDataSetState::dsEdit,
                                            TDataSetState::dsBrowse}));
    EXPECT_EQ(dataChanges, 3);

    link.log.clear();
    ds->DisableControls();
    ds->First();
    ds->Next();
    ds->Next();
    EXPECT_TRUE(link.log.isEmpty());
    ds->EnableControls();
    // The three held moves are not replayed one by one; a single "changed" covers them.
    EXPECT_EQ(link.log, QStringList{"changed"});

    link.log.clear();
    ds->Close();
    EXPECT_EQ(link.log, QStringList{"inactive"});
    EXPECT_FALSE(link.Active());

    source.SetEnabled(false);
    ds->Open();
    // The dataset is open, but a disabled source hides that from its links. Enabling the source
    // makes them active without reopening.
    EXPECT_FALSE(link.Active());
    source.SetEnabled(true);
    EXPECT_TRUE(link.Active());
}

TEST(DataSet, shouldLetDetailFollowMasterOnceMasterMoves)
{
    auto master = MakeTable({1, 2});
    TDataSource masterSource(master.get());
    TMemDataSet detail;
    detail.FieldDefs().Add(QStringLiteral("MID"), TFieldType::ftInteger);
    detail.FieldDefs().Add(QStringLiteral("OWNER"), TFieldType::ftInteger);
    // Owner 3 matches neither master record, so 13 appears just while the detail is unrestricted.
    for (auto [mid, owner] : {std::pair{10, 1}, {11, 2}, {12, 1}, {13, 3}})
        detail.AddRow({mid, owner});
    detail.KeyField = QStringLiteral("OWNER");
    detail.SetMasterSource(&masterSource);
    detail.SetMasterFields(QStringLiteral("ID"));

    master->Open();
    detail.Open();
    // Walks the detail and leaves its cursor on the last record of the list. Later checks rely on
    // this: after the list 10, 12 the current MID is 12.
    auto mids = [&detail] {
        QList<int> out;
        detail.First();
        while (!detail.Eof()) {
            out << detail.FieldByName(QStringLiteral("MID")).AsInteger();
            detail.Next();
        }
        return out;
    };
    // Opening the detail tells it nothing: all of its records show.
    EXPECT_EQ(mids(), (QList<int>{10, 11, 12, 13}));
    master->Next();
    EXPECT_TRUE(detail.DetailOn());
    // The master now stands on ID 2, which is the owner of 11 alone.
    EXPECT_EQ(mids(), QList<int>{11});
    master->First();
    EXPECT_EQ(mids(), (QList<int>{10, 12}));
    EXPECT_EQ(detail.FieldByName(QStringLiteral("MID")).AsInteger(), 12);

    // Controls disabled on the master hold the detail too, until enabled.
    master->DisableControls();
    master->Next();
    // The master has moved to ID 2, but the detail still stands on 12, a record of owner 1.
    EXPECT_EQ(detail.FieldByName(QStringLiteral("MID")).AsInteger(), 12);
    master->EnableControls();
    EXPECT_EQ(detail.FieldByName(QStringLiteral("MID")).AsInteger(), 11);

    // A pending detail edit is finished before the master moves.
    detail.Edit();
    // OWNER of record 11 is already 2, so the write opens a pending change without moving the
    // record to another master.
    detail.FieldByName(QStringLiteral("OWNER")).SetAsInteger(2);
    master->First();
    EXPECT_EQ(detail.State(), TDataSetState::dsBrowse);

    master->Close();
    // Closing the master lifts the restriction, so 13 shows again as well.
    EXPECT_FALSE(detail.DetailOn());
    EXPECT_EQ(mids(), (QList<int>{10, 11, 12, 13}));
}

TEST(DataSet, shouldRefuseCircularMasterLinks)
{
    TMemDataSet a;
    TMemDataSet b;
    a.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    b.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    TDataSource sourceA(&a);
    TDataSource sourceB(&b);
    // A dataset can't be its own master, the shortest possible circle.
    EXPECT_THROW(a.SetMasterSource(&sourceA), EDatabaseError);
    b.SetMasterSource(&sourceA);
    // b already follows a, so a following b would close the circle. The refused call must leave a
    // without a master source.
    EXPECT_THROW(a.SetMasterSource(&sourceB), EDatabaseError);
    EXPECT_EQ(a.MasterSource(), nullptr);
}

TEST(DataSet, shouldBindDeclaredFieldsByNameIgnoringCase)
{
    auto ds = MakeTable({5});
    auto& id = ds->AddField<TIntegerField>(QStringLiteral("id"));
    id.SetDisplayLabel(QStringLiteral("Код"));
    ds->Open();
    // The table defines three columns, but declaring one field replaces the automatic list, so
    // NAME can't be found either.
    EXPECT_EQ(ds->FieldCount(), 1);  // declared fields are the whole field list
    EXPECT_EQ(id.AsInteger(), 5);
    EXPECT_EQ(id.FieldNo(), 1);
    EXPECT_EQ(ds->FindField(QStringLiteral("NAME")), nullptr);
    ds->Close();
    EXPECT_EQ(ds->FieldCount(), 1);  // and they survive closing

    auto bad = MakeTable({1});
    // A declared field without a column of its name makes Open fail, and the dataset must stay
    // closed afterwards.
    bad->AddField<TIntegerField>(QStringLiteral("MISSING"));
    EXPECT_THROW(bad->Open(), EDatabaseError);
    EXPECT_FALSE(bad->Active());
    auto mismatch = MakeTable({1});
    // The name exists here, but the column holds text and the field is an integer one.
    mismatch->AddField<TIntegerField>(QStringLiteral("NAME"));
    EXPECT_THROW(mismatch->Open(), EDatabaseError);
}

TEST(DataSet, shouldFilterThroughOnFilterRecordReadingTheCandidate)
{
    auto ds = MakeTable({1, 2, 3, 4});
    // While the filter runs, fields read the record being tested, not the one the cursor stood on.
    ds->OnFilterRecord = [](TDataSet& d, bool& accept) {
        accept = d.FieldByName(QStringLiteral("ID")).AsInteger() % 2 == 0;
    };
    ds->Open();
    EXPECT_EQ(VisibleIds(*ds), (QList<int>{2, 4}));
    ds->Locate(QStringLiteral("ID"), 4);
    ds->OnFilterRecord = nullptr;
    // Refresh applies the removed filter and keeps the cursor on the same record: ID 4 stays
    // current although 1 and 3 have become visible before it.
    ds->Refresh();
    EXPECT_EQ(Id(*ds), 4);
    EXPECT_EQ(VisibleIds(*ds), (QList<int>{1, 2, 3, 4}));
}

TEST(DataSet, shouldKeepMemoAndBlobValuesThroughTheBlobStream)
{
    TMemDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    ds.FieldDefs().Add(QStringLiteral("NOTE"), TFieldType::ftMemo);
    ds.FieldDefs().Add(QStringLiteral("DATA"), TFieldType::ftBlob);
    // One value for three columns leaves NOTE null and nothing in the blob storage.
    ds.AddRow({1});
    ds.Open();
    TField& note = ds.FieldByName(QStringLiteral("NOTE"));
    // The cast relies on the column being defined as ftBlob above, which gives it a blob field.
    auto& data = static_cast<TBlobField&>(ds.FieldByName(QStringLiteral("DATA")));
    EXPECT_TRUE(note.IsBlob());
    EXPECT_TRUE(note.IsNull());
    EXPECT_THROW(note.SetAsString(QStringLiteral("browse")), EDatabaseError);
    // The write refused in browse state must fail before anything reaches the blob storage.
    EXPECT_EQ(ds.StoredBlobs(), 0);

    ds.Edit();
    note.SetAsString(QStringLiteral("Сеть: 10 узлов"));
    // The length is given because the data starts with a zero byte, which would end a plain C
    // string at once.
    data.SetAsBytes(QByteArray("\x00\x01BM", 4));
    EXPECT_TRUE(ds.Modified());
    ds.Post();
    EXPECT_EQ(note.AsString(), QStringLiteral("Сеть: 10 узлов"));
    EXPECT_EQ(note.Value().typeId(), QMetaType::QString);
    EXPECT_EQ(data.AsBytes(), QByteArray("\x00\x01BM", 4));
    EXPECT_EQ(data.DisplayText(), QStringLiteral("(Blob)"));

    ds.Edit();
    note.SetAsString(QStringLiteral("new"));
    ds.Cancel();
    EXPECT_EQ(note.AsString(), QStringLiteral("Сеть: 10 узлов"));  // the record still points at the old memo
    // NOTE and DATA of the first edit make two, and the cancelled memo is the third: a memo is
    // written when it is assigned, and Cancel drops just the reference to it.
    EXPECT_EQ(ds.StoredBlobs(), 3);                                // written memos are never reused
}

struct TextCase {
    const char* name;
    TFieldType type;
    QString input;
    QString asString;
    QString display;
};

class FieldText : public ::testing::TestWithParam<TextCase> {};

TEST_P(FieldText, shouldConvertTextBothWays)
{
    const TextCase& c = GetParam();
    TMemDataSet ds;
    // The size 5 applies to the text case alone and is what cuts "abcdefg" to "abcde"; the other
    // types take 0.
    ds.FieldDefs().Add(QStringLiteral("F"), c.type, c.type == TFieldType::ftString ? 5 : 0);
    ds.Open();
    // A field accepts a value just while a record is being inserted or edited, so a new record is
    // started and never posted.
    ds.Append();
    TField& f = ds.Fields(0);
    f.SetAsString(c.input);
    EXPECT_EQ(f.AsString(), c.asString);
    EXPECT_EQ(f.DisplayText(), c.display);
}

// Expected are the stored form and the displayed form. Blanks around 42 are dropped, 12.50 loses
// its last zero, "T" becomes "True", and an emptied number reads back as empty text and not as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldText,
    ::testing::Values(TextCase{"integer", TFieldType::ftInteger, " 42 ", "42", "42"},
                      TextCase{"float", TFieldType::ftFloat, "12.50", "12.5", "12.5"},
                      TextCase{"stringCut", TFieldType::ftString, "abcdefg", "abcde", "abcde"},
                      TextCase{"boolean", TFieldType::ftBoolean, "T", "True", "True"},
                      TextCase{"date", TFieldType::ftDate, "05.03.2024", "05.03.2024", "05.03.2024"},
                      TextCase{"emptyNumber", TFieldType::ftInteger, "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataSet, shouldRefuseTextsThatAreNoValues)
{
    TMemDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("I"), TFieldType::ftInteger);
    ds.FieldDefs().Add(QStringLiteral("S"), TFieldType::ftSmallint);
    ds.FieldDefs().Add(QStringLiteral("F"), TFieldType::ftFloat);
    ds.Open();
    ds.Append();
    EXPECT_THROW(ds.Fields(0).SetAsString(QStringLiteral("12a")), EDatabaseError);
    // 40000 is a valid integer but exceeds the smallint maximum of 32767.
    EXPECT_THROW(ds.Fields(1).SetAsInteger(40000), EDatabaseError);
    // A comma is not taken as the decimal separator; the point in the next line is.
    EXPECT_THROW(ds.Fields(2).SetAsString(QStringLiteral("1,5")), EDatabaseError);
    ds.Fields(2).SetAsString(QStringLiteral("2.5"));
    // 2.5 lies midway between 2 and 3 and goes to the even 2; by the same rule 3.5 would become 4.
    EXPECT_EQ(ds.Fields(2).AsInteger(), 2);  // halves to the even neighbour
    auto& precise = static_cast<TFloatField&>(ds.Fields(2));
    precise.SetAsFloat(0.123456);
    precise.SetPrecision(4);
    // With precision 4 the digits after 0.1234 are 56, so the display rounds up to 0.1235.
    EXPECT_EQ(precise.DisplayText(), QStringLiteral("0.1235"));
}

}  // namespace
