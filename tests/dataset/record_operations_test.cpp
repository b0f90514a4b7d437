/*
 * Checks how the open station table moves and edits records. It covers how Edit, Insert, Append,
 * Post, Cancel and Delete change the current record and the change log, how AppendRecords and
 * AppendTextRecords match AppendRecord called once per record, ReadTextsToEnd against a walk with
 * Next, save points, ApplyUpdates without a provider, and refused record numbers. The fixture only
 * creates the table. addStations appends through AppendRecord, and current and names read the
 * station name column. Whole tables are compared by saving them with SaveToStream and comparing
 * the bytes.
 */
#include <gtest/gtest.h>

#include "dataset/Streams.h"
#include "platform/CodePage.h"
#include "tests/dataset/DataSetTestSupport.h"

namespace {

// The 20 values the entry page appends: name, country and the rest empty.
std::vector<TVarRec> station(const std::u16string& name) {
    // Only the name and the country are given. The other 18 empty texts leave string fields
    // holding empty values and time and integer fields null.
    return stationValues({name, u"中国"});
}

class RecordOperations : public ::testing::Test {
  protected:
    void SetUp() override {
        addStationFieldDefs(ds);
        ds.CreateDataSet();
    }
    void addStations(std::initializer_list<const char16_t*> names) {
        for (auto n : names) ds.AppendRecord(station(n));
    }
    std::string current() { return u8(ds.FieldByName(u"电台名称")->AsString()); }
    std::vector<std::string> names() { return stationNames(ds); }
    TClientDataSet ds{u"ClientDataSet1"};
};

TEST_F(RecordOperations, EmptyDatasetState) {
    EXPECT_EQ(ds.RecordCount(), 0);
    EXPECT_EQ(ds.RecNo(), 0);
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(errorOf([&] { ds.Delete(); }),
              "ClientDataSet1: Cannot perform this operation on an empty dataset");
    EXPECT_EQ(errorOf([&] { ds.Post(); }), "ClientDataSet1: Dataset not in edit or insert mode");
}

// Edit on an empty table starts an insert, with RecNo -1 and nothing counted yet. AppendRecord
// cancels that insert, appends record 1 and logs one insertion. MergeChangeLog then folds that
// insertion into the table.
TEST_F(RecordOperations, EditOnEmptyTableInsertsAndAppendRecordCancelsIt) {
    ds.Edit();
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(ds.RecNo(), -1);
    EXPECT_FALSE(ds.Modified());
    EXPECT_EQ(ds.RecordCount(), 0);
    ds.AppendRecord(station(u"A"));
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(ds.ChangeCount(), 1);
    EXPECT_EQ(ds.UpdateStatus(), usInserted);
    // every field was assigned: strings hold values, the time and integer fields are null
    EXPECT_FALSE(ds.FieldByName(u"微博")->IsNull());
    EXPECT_TRUE(ds.FieldByName(u"开始时间")->IsNull());
    EXPECT_TRUE(ds.FieldByName(u"间隔")->IsNull());
    ds.MergeChangeLog();
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ds.UpdateStatus(), usUnmodified);
}

// Cancel keeps the stored A. The second Edit is again cancelled by AppendRecord, which makes C
// current as the last record.
TEST_F(RecordOperations, AppendRecordAfterAnEditCancelsTheEditAndBecomesCurrent) {
    addStations({u"A", u"B"});
    ds.MergeChangeLog();
    ds.First();
    ds.Edit();
    ds.FieldByName(u"电台名称")->SetAsString(u"changed");
    ds.Cancel();
    ds.Edit();
    ds.AppendRecord(station(u"C"));
    EXPECT_EQ(current(), "C");
    EXPECT_EQ(ds.RecNo(), ds.RecordCount());
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
}

// MergeChangeLog during an edit stores the pending change, so B2 stays, the state goes back to
// browse and the log is emptied.
TEST_F(RecordOperations, EditAndMergeWithoutPostStoresTheChange) {
    addStations({u"A", u"B", u"C"});
    ds.MergeChangeLog();
    ds.SetRecNo(2);
    ds.Edit();
    ds.FieldByName(u"电台名称")->SetAsString(u"B2");
    ds.MergeChangeLog();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(current(), "B2");
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B2", "C"}));
}

TEST_F(RecordOperations, EditWithUnchangedValuesStoresNothing) {
    addStations({u"A"});
    ds.MergeChangeLog();
    ds.Edit();
    // Posting A over an A that is already stored logs nothing.
    ds.FieldByName(u"电台名称")->SetAsString(u"A");
    ds.Post();
    EXPECT_EQ(ds.ChangeCount(), 0);
    ds.Edit();
    ds.MergeChangeLog();  // nothing written: the edit is cancelled
    EXPECT_EQ(ds.ChangeCount(), 0);
}

// In A B C D with B current, deleting B makes the following C current, number 2. After Last,
// deleting D leaves no following record, so the previous C becomes current, number 2 of 2.
// Deleting A and then C empties the table.
TEST_F(RecordOperations, DeleteMakesTheFollowingOrPreviousRecordCurrent) {
    addStations({u"A", u"B", u"C", u"D"});
    ds.MergeChangeLog();
    ds.SetRecNo(2);
    ds.Delete();
    EXPECT_EQ(current(), "C");
    EXPECT_EQ(ds.RecNo(), 2);
    ds.Last();
    ds.Delete();
    EXPECT_EQ(current(), "C");
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.RecNo(), ds.RecordCount());
    ds.First();
    ds.Delete();
    ds.Delete();
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecordCount(), 0);
    EXPECT_EQ(ds.RecNo(), 1);  // the deleted record's number stays in the buffer
}

// Prior on the first record, or Next on the last, only sets Bof or Eof. MoveBy(-5) from record 2
// can go back just one step and returns -1, the distance it moved.
TEST_F(RecordOperations, PriorOnFirstAndNextOnLastStayPut) {
    addStations({u"A", u"B"});
    ds.First();
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(current(), "A");
    ds.Last();
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(current(), "B");
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.MoveBy(-5), -1);
    EXPECT_EQ(current(), "A");
}

// From B at number 2, Insert puts the new record in front of B, so it takes number 2. Append adds
// after the last record, number 5 of 5. Cancel after Insert returns to B, and Cancel after Append
// returns to the last record.
TEST_F(RecordOperations, InsertGoesInFrontOfTheCurrentRecordAndAppendAfterTheLast) {
    addStations({u"A", u"B", u"C"});
    ds.SetRecNo(2);
    ds.Insert();
    ds.FieldByName(u"电台名称")->SetAsString(u"new");
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "new", "B", "C"}));
    ds.Append();
    ds.FieldByName(u"电台名称")->SetAsString(u"last");
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 5);
    ds.SetRecNo(3);
    ds.Insert();
    ds.Cancel();
    EXPECT_EQ(current(), "B");
    ds.Append();
    ds.Cancel();
    EXPECT_EQ(current(), "last");
}

// Two values fill the first two fields and leave the rest unassigned. 21 values for 20 fields are
// refused before any record is added.
TEST_F(RecordOperations, AppendRecordValueCounts) {
    std::vector<TVarRec> few = {TVarRec::unicode(u"A"), TVarRec::unicode(u"X")};
    ds.AppendRecord(few);
    EXPECT_TRUE(ds.FieldByName(u"电台类别")->IsNull());  // unassigned
    std::vector<TVarRec> many(21, TVarRec::unicode(u"v"));
    EXPECT_EQ(errorOf([&] { ds.AppendRecord(many); }), "Argument out of range");
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(current(), "A");
}

// AppendRecords is AppendRecord record by record with one window update at the end: the same
// table to the byte (values cut, a NUL, trailing blanks, Chinese, empty), the same change log
// and the same current record. With a hook set it runs the hook for every record, and an error
// in the middle leaves the records before it.
TEST_F(RecordOperations, AppendRecordsIsAppendRecordOneByOne) {
    std::vector<std::vector<TVarRec>> records;
    for (const char16_t* name :
         {u"一", u"A name longer than twenty bytes", u"trailing  ", u"", u"末"})
        records.push_back(station(name));
    // Field 8 gets a text with an embedded NUL, and field 12 gets a text that parses as an
    // integer.
    records[2][8] = TVarRec::unicode(std::u16string(u"http://a\0b", 10));
    records[3][12] = TVarRec::unicode(u"42");

    addStations({u"before"});
    TClientDataSet oneByOne(u"ClientDataSet1");
    addStationFieldDefs(oneByOne);
    oneByOne.CreateDataSet();
    oneByOne.AppendRecord(station(u"before"));
    for (const auto& record : records) oneByOne.AppendRecord(record);
    ds.AppendRecords(records);

    EXPECT_EQ(ds.RecNo(), oneByOne.RecNo());
    EXPECT_EQ(ds.RecordCount(), oneByOne.RecordCount());
    EXPECT_EQ(ds.ChangeCount(), oneByOne.ChangeCount());
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(current(), "末");
    TMemoryStream bulk, single;
    ds.SaveToStream(bulk);
    oneByOne.SaveToStream(single);
    EXPECT_EQ(bulk.Bytes(), single.Bytes());

    int posts = 0;
    // With the hook set, each of the 5 records is posted by itself, so the hook runs 5 times.
    ds.AfterPost = [&posts](TClientDataSet&) { ++posts; };
    ds.AppendRecords(records);
    EXPECT_EQ(posts, 5);
    ds.AfterPost = nullptr;

    std::vector<std::vector<TVarRec>> failing = {station(u"ok"), station(u"bad"),
                                                 station(u"never")};
    // The integer text of the second record fails. Before this call there were 1 + 5 + 5 = 11
    // records, so keeping ok makes 12, with ok current and the failed insert gone.
    failing[1][12] = TVarRec::unicode(u"not a number");
    EXPECT_EQ(errorOf([&] { ds.AppendRecords(failing); }),
              "'not a number' is not a valid integer value for field '间隔'");
    EXPECT_EQ(ds.RecordCount(), 12);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(current(), "ok");
}

// The preview reads every name in one pass: it must read what a walk with Next reads, from the
// current record on, and leave the dataset where it was.
// Texts in the code page, appended straight to the engine, give what AppendRecords gives the same
// texts as narrow strings: each cut at a NUL and to its field's size without splitting a
// double-byte character, trailing blanks dropped, empty time and integer values null.
TEST_F(RecordOperations, AppendTextRecordsIsAppendRecordsOfTheNarrowTexts) {
    // Seven names: one Chinese character, 21 bytes that must be cut, trailing blanks, two names
    // with a NUL inside (one with a blank before the NUL), an empty name, and a last Chinese name.
    const std::vector<std::string> names = {
        unicodeToAnsi(u"一"),
        unicodeToAnsi(u"a" + std::u16string(10, u'中')),  // 21 bytes
        "trailing  ",
        std::string("na\0me", 6),
        std::string("blank \0then", 11),
        "",
        unicodeToAnsi(u"末")};
    // Builds the flat list that AppendTextRecords takes: 20 texts per record, with the name in 0,
    // the country in 1, a URL in 8 and, when asked, an integer text in 12.
    const auto texts = [&](bool withInterval) {
        std::vector<std::string> all;
        for (const std::string& name : names) {
            std::vector<std::string> record(20);
            record[0] = name;
            record[1] = unicodeToAnsi(u"中国");
            record[8] = "http://a.example/" + name;
            if (withInterval) record[12] = "42";
            all.insert(all.end(), record.begin(), record.end());
        }
        return all;
    };
    // Turns the same flat list into records of narrow-string TVarRecs, 20 per record, for
    // AppendRecords.
    const auto narrow = [](const std::vector<std::string>& all) {
        std::vector<std::vector<TVarRec>> records(all.size() / 20, std::vector<TVarRec>(20));
        for (std::size_t i = 0; i < all.size(); ++i) {
            records[i / 20][i % 20].VType = vtAnsiString;
            records[i / 20][i % 20].VAnsi = all[i];
        }
        return records;
    };

    for (const bool withInterval : {false, true}) {  // an integer text takes the field's way
        SCOPED_TRACE(withInterval);
        TClientDataSet direct(u"ClientDataSet1"), viaFields(u"ClientDataSet1");
        for (TClientDataSet* table : {&direct, &viaFields}) {
            addStationFieldDefs(*table);
            table->CreateDataSet();
            table->AppendRecord(station(u"before"));
        }
        const std::vector<std::string> all = texts(withInterval);
        const std::vector<std::string_view> views(all.begin(), all.end());
        direct.AppendTextRecords(views);
        viaFields.AppendRecords(narrow(all));

        EXPECT_EQ(direct.RecNo(), viaFields.RecNo());
        // One record before the call plus the seven names makes 8.
        EXPECT_EQ(direct.RecordCount(), 8);
        EXPECT_EQ(direct.ChangeCount(), viaFields.ChangeCount());
        EXPECT_EQ(direct.State(), dsBrowse);
        EXPECT_EQ(direct.Eof(), viaFields.Eof());
        EXPECT_EQ(u8(direct.FieldByName(u"电台名称")->AsString()), "末");
        TMemoryStream a, b;
        direct.SaveToStream(a);
        viaFields.SaveToStream(b);
        EXPECT_EQ(a.Bytes(), b.Bytes());
        direct.SetRecNo(3);
        EXPECT_EQ(u8(direct.FieldByName(u"电台名称")->AsString()), "a中中中中中中中中中")
            << "cut to 19 bytes: the tenth 中 would straddle the limit";
        EXPECT_TRUE(direct.FieldByName(u"开始时间")->IsNull());
    }

    // With a hook set, each record goes through the fields and its hooks run.
    int posts = 0;
    ds.AfterPost = [&posts](TClientDataSet&) { ++posts; };
    const std::vector<std::string> all = texts(false);
    ds.AppendTextRecords(std::vector<std::string_view>(all.begin(), all.end()));
    // The hook runs once per name, 7 times.
    EXPECT_EQ(posts, 7);
    ds.AfterPost = nullptr;

    EXPECT_EQ(errorOf([&] {
                  // 21 texts, one more than the 20 of a record, are refused.
                  const std::vector<std::string_view> odd(21);
                  ds.AppendTextRecords(odd);
              }),
              "Argument out of range");
}

// The fifth name is 30 Chinese characters, 60 bytes, and is stored cut to 20 bytes. The second
// record's name is made null. Each start from 1 to 5 is tried, so every tail of the table, down to
// a single record, is compared.
TEST_F(RecordOperations, ReadTextsToEndReadsWhatAWalkWithNextReads) {
    addStations({u"甲台", u"乙台", u"", u"ABC",
                 u"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"});
    ds.SetRecNo(2);
    ds.Edit();
    ds.FieldByName(u"电台名称")->Clear();  // a null name reads as the empty text
    ds.Post();
    ds.MergeChangeLog();
    ds.First();
    ds.Next();
    ASSERT_TRUE(ds.FieldByName(u"电台名称")->IsNull());
    TField& name = *ds.FieldByName(u"电台名称");
    for (int start = 1; start <= 5; ++start) {
        ds.First();
        ds.MoveBy(start - 1);
        ASSERT_FALSE(ds.Eof());
        std::vector<std::u16string> read;
        ASSERT_TRUE(ds.ReadTextsToEnd(name, [&read](std::u16string&& t) { read.push_back(t); }));
        // The walk that follows starts from this record, which works only because ReadTextsToEnd
        // leaves RecNo where it was.
        EXPECT_EQ(ds.RecNo(), start);
        std::vector<std::u16string> walked;
        while (!ds.Eof()) {
            walked.push_back(name.AsString());
            ds.Next();
        }
        EXPECT_EQ(read, walked) << "from record " << start;
    }
    // Nothing is read past the end, while editing, or of a field that is not a string.
    auto refused = [&](const TField& field) {
        // A refusal means a return of false with the callback never called.
        return !ds.ReadTextsToEnd(field, [](std::u16string&&) { ADD_FAILURE(); });
    };
    // At the end a walk reads nothing, and so does this.
    EXPECT_TRUE(ds.ReadTextsToEnd(name, [](std::u16string&&) { ADD_FAILURE(); }));
    ds.First();
    ds.Edit();
    EXPECT_TRUE(refused(name));
    ds.Cancel();
    // Every field that is not a TStringField, so each time and integer column, must be refused.
    for (int i = 0; i < ds.Fields().Count(); ++i) {
        const TField& field = *ds.Fields()[i];
        if (dynamic_cast<const TStringField*>(&field) == nullptr) {
            EXPECT_TRUE(refused(field));
        }
    }
}

// After merging, B is current because it was appended last, so the edit turns B into B2. The save
// point is taken with that one change logged. Setting it back undoes the two appends, the delete
// of A and the edit to D2.
TEST_F(RecordOperations, SettingASavePointBackUndoesTheChangesAfterIt) {
    addStations({u"A", u"B"});
    ds.MergeChangeLog();
    ds.Edit();
    ds.FieldByName(u"电台名称")->SetAsString(u"B2");
    ds.Post();
    const std::int32_t savePoint = ds.SavePoint();
    addStations({u"C", u"D"});
    ds.First();
    ds.Delete();
    ds.Last();
    ds.Edit();
    ds.FieldByName(u"电台名称")->SetAsString(u"D2");
    ds.Post();
    ASSERT_EQ(names(), (std::vector<std::string>{"B2", "C", "D2"}));

    ds.SetSavePoint(savePoint);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B2"}));
    EXPECT_EQ(ds.ChangeCount(), 1);  // the edit before the save point stays
    ds.First();
    EXPECT_EQ(current(), "A");
    // A save point that was never taken raises some error.
    EXPECT_NE(errorOf([&] { ds.SetSavePoint(savePoint + 100); }), "<no exception>");
}

// With an empty change log ApplyUpdates returns 0 at once. With a logged insert and no provider it
// raises. After merging, the log is empty again and it returns 0.
TEST_F(RecordOperations, ApplyUpdatesWithoutProvider) {
    EXPECT_EQ(ds.ApplyUpdates(-1), 0);
    addStations({u"A"});
    EXPECT_EQ(errorOf([&] { ds.ApplyUpdates(-1); }),
              "ClientDataSet1: Missing data provider or data packet");
    ds.MergeChangeLog();
    EXPECT_EQ(ds.ApplyUpdates(-1), 0);
}

// A number past the last record, or 0, raises the engine's own text with no dataset name in front.
TEST_F(RecordOperations, RecNoOutOfRangeRaisesTheEngineText) {
    addStations({u"A"});
    EXPECT_EQ(errorOf([&] { ds.SetRecNo(5); }), "At end of table.");
    EXPECT_EQ(errorOf([&] { ds.SetRecNo(0); }), "At beginning of table.");
}

// A refused move leaves the dataset on the record it was on, so the next step moves from there.
TEST_F(RecordOperations, FailedRecNoWriteStaysOnTheCurrentRecord) {
    addStations({u"A", u"B", u"C"});
    struct Case {
        std::int32_t target;
        void (TClientDataSet::*step)();
        const char* after;
    };
    // Each target is refused: above the count, zero, and negative. The Next or Prior that follows
    // must move one step from B, to C or A, without reaching an end.
    for (const Case& c :
         {Case{9, &TClientDataSet::Next, "C"}, Case{9, &TClientDataSet::Prior, "A"},
          Case{0, &TClientDataSet::Next, "C"}, Case{-3, &TClientDataSet::Prior, "A"}}) {
        SCOPED_TRACE(c.target);
        ds.SetRecNo(2);
        EXPECT_NE(errorOf([&] { ds.SetRecNo(c.target); }), "<no exception>");
        EXPECT_EQ(current(), "B");
        EXPECT_EQ(ds.RecNo(), 2);
        (ds.*c.step)();
        EXPECT_EQ(current(), c.after);
        EXPECT_FALSE(ds.Eof());
        EXPECT_FALSE(ds.Bof());
    }
}

// A closed dataset refuses reading and moving with a text that has its name in front, but
// ChangeCount gives 0 instead of raising.
TEST(ClosedDataSet, OperationsRequireAnOpenDataset) {
    TClientDataSet ds(u"ClientDataSet1");
    EXPECT_EQ(errorOf([&] { ds.RecordCount(); }),
              "ClientDataSet1: Cannot perform this operation on a closed dataset");
    EXPECT_EQ(errorOf([&] { ds.First(); }),
              "ClientDataSet1: Cannot perform this operation on a closed dataset");
    EXPECT_EQ(ds.ChangeCount(), 0);
}

}  // namespace
