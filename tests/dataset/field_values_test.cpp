/*
 * Checks how the station table's field objects convert values in both directions: empty texts,
 * cutting strings to their byte width in the code page, characters the code page lacks, parsing
 * times and integers, error texts, and AssignValue choosing by tag. The fixture opens an empty
 * table and calls Edit, which on an empty table begins an insert, so each test can write fields at
 * once. The last test runs without the fixture and checks lookup by name and the refusal of writes
 * in browse state.
 */
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "tests/dataset/DataSetTestSupport.h"

namespace {

class FieldValues : public ::testing::Test {
  protected:
    void SetUp() override {
        addStationFieldDefs(ds);
        ds.CreateDataSet();
        ds.Edit();  // on the empty table this begins an insert
    }
    TField* field(const char16_t* name) { return ds.FieldByName(name); }
    TClientDataSet ds{u"ClientDataSet1"};
};

// An empty text in a string field is stored as a value, an empty narrow string. In time and
// integer fields the same text leaves the field null.
TEST_F(FieldValues, EmptyTextIsAValueForStringsAndNullForTimesAndIntegers) {
    field(u"电台名称")->SetAsString(u"");
    field(u"开始时间")->SetAsString(u"");
    field(u"间隔")->SetAsString(u"");
    EXPECT_FALSE(field(u"电台名称")->IsNull());
    EXPECT_EQ(field(u"电台名称")->AsVariant(), Variant::AnsiString(""));
    for (const char16_t* name : {u"开始时间", u"间隔"}) {
        EXPECT_TRUE(field(name)->IsNull());
        EXPECT_EQ(field(name)->AsString(), u"");
        EXPECT_TRUE(field(name)->AsVariant().IsNull());
    }
    // a field never assigned reads as null
    EXPECT_TRUE(field(u"微博")->IsNull());
}

// The name field is 20 bytes wide in the code page, where each Chinese character here takes 2
// bytes. So 11 of them (22 bytes) keep 10, and a character that would start at byte 20 is dropped
// whole, which leaves 19 bytes.
TEST_F(FieldValues, TextIsCutToTheFieldSizeInBytesWithoutSplittingACharacter) {
    struct Case {
        std::u16string text;
        std::string stored;  // code page 936 bytes
    };
    const std::u16string eleven(11, u'电');  // 22 bytes
    const Case cases[] = {
        {u"abcdefghijklmnopqrstu", "abcdefghijklmnopqrst"},  // 21 bytes keep 20
        {eleven, unicodeToAnsi(std::u16string(10, u'电'))},  // 10 characters
        {u"abcdefghijklmnopqrs电", "abcdefghijklmnopqrs"},   // 21st byte would split
        {std::u16string(u"ab\0cd", 5), "ab"},                // cut at the NUL
        {u"abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},   // exactly the width
    };
    for (const auto& c : cases) {
        field(u"电台名称")->SetAsString(c.text);
        EXPECT_EQ(field(u"电台名称")->AsAnsiString(), c.stored) << u8(c.text);
    }
}

TEST_F(FieldValues, CharactersTheCodePageLacksBecomeQuestionMarks) {
    field(u"电台国家")->SetAsString(u"a😀b");
    EXPECT_EQ(field(u"电台国家")->AsString(), u"a?b");
    field(u"电台国家")->SetAsString(u"中国");
    EXPECT_EQ(field(u"电台国家")->AsString(), u"中国");
    EXPECT_EQ(field(u"电台国家")->AsAnsiString(), "\xD6\xD0\xB9\xFA");
}

// A time is stored as milliseconds since midnight. 12:30:00 is 12 × 3,600,000 + 30 × 60,000 =
// 45,000,000. As a fraction of a day that is 45,000,000 / 86,400,000 ≈ 0.5208333.
TEST_F(FieldValues, TimesAndIntegersParseAndFormat) {
    field(u"开始时间")->SetAsString(u"12:30:00");
    std::int32_t ms = 0;
    ASSERT_TRUE(field(u"开始时间")->GetData(&ms));
    EXPECT_EQ(ms, 45'000'000);
    EXPECT_EQ(field(u"开始时间")->AsString(), u"12:30:00");
    EXPECT_NEAR(field(u"开始时间")->AsDateTime(), 0.5208333333, 1e-9);
    EXPECT_TRUE(field(u"开始时间")->AsVariant().IsDateTime());

    field(u"间隔")->SetAsString(u"-42");
    EXPECT_EQ(field(u"间隔")->AsInteger(), -42);
    EXPECT_EQ(field(u"间隔")->AsString(), u"-42");
    EXPECT_EQ(field(u"间隔")->AsVariant(), Variant::Integer(-42));
}

// Each refused write raises its own text and keeps the value set before it, which is checked at
// the end: 7 and 1:00:00. 3,000,000,000 is outside the 32-bit range that the text names.
TEST_F(FieldValues, BadValuesRaiseTheirMessagesAndKeepThePreviousValue) {
    field(u"间隔")->SetAsInteger(7);
    field(u"开始时间")->SetAsString(u"1:00:00");
    EXPECT_EQ(errorOf([&] { field(u"间隔")->SetAsString(u"abc"); }),
              "'abc' is not a valid integer value for field '间隔'");
    EXPECT_EQ(errorOf([&] { field(u"开始时间")->SetAsString(u"25:00"); }),
              "'25:00' is not a valid time");
    EXPECT_EQ(errorOf([&] { field(u"间隔")->SetAsLargeInt(3000000000LL); }),
              "3000000000 is not a valid value for field '间隔'. The allowed range is -2147483648 "
              "to 2147483647");
    EXPECT_EQ(errorOf([&] { field(u"开始时间")->SetAsInteger(1); }),
              "Cannot access field '开始时间' as type Integer");
    TVarRec pointer;
    pointer.VType = vtPointer;
    pointer.VPointer = &ds;
    EXPECT_EQ(errorOf([&] { field(u"电台名称")->AssignValue(pointer); }),
              "Invalid value for field '电台名称'");
    EXPECT_EQ(field(u"间隔")->AsInteger(), 7);
    EXPECT_EQ(field(u"开始时间")->AsString(), u"1:00:00");
}

// AssignValue picks the conversion from the VType tag. An integer is stored as it is. A nil
// pointer or an unassigned variant leaves the field as it was. A wide char becomes a text of one
// character.
TEST_F(FieldValues, AssignValueByTag) {
    TVarRec integer = TVarRec::integer(12);
    field(u"间隔")->AssignValue(integer);
    EXPECT_EQ(field(u"间隔")->AsInteger(), 12);
    TVarRec nilPointer;
    nilPointer.VType = vtPointer;
    field(u"间隔")->AssignValue(nilPointer);  // nothing happens
    EXPECT_EQ(field(u"间隔")->AsInteger(), 12);
    TVarRec empty;
    empty.VType = vtVariant;
    field(u"间隔")->AssignValue(empty);  // an unassigned variant changes nothing
    EXPECT_EQ(field(u"间隔")->AsInteger(), 12);
    TVarRec wide;
    wide.VType = vtWideChar;
    wide.VWideChar = u'台';
    field(u"电台名称")->AssignValue(wide);
    EXPECT_EQ(field(u"电台名称")->AsString(), u"台");
}

// Name is defined before the station fields, so it is field 0, and the upper-case lookup must
// return that same object. FindField gives null where FieldByName raises. GetFieldValue splits its
// list at the semicolon and raises for y.
TEST(FieldLookup, FindsFieldsByNameIgnoringCaseAndRefusesWritesInBrowseState) {
    TClientDataSet ds(u"ClientDataSet1");
    ds.FieldDefs().Add(u"Name", ftString, 10);
    addStationFieldDefs(ds);
    ds.CreateDataSet();
    EXPECT_EQ(ds.FieldByName(u"NAME"), ds.Fields()[0]);
    EXPECT_EQ(ds.FindField(u"x"), nullptr);
    EXPECT_EQ(errorOf([&] { ds.FieldByName(u"x"); }), "ClientDataSet1: Field 'x' not found");
    EXPECT_EQ(errorOf([&] { ds.FieldByName(u"Name")->SetAsString(u"a"); }),
              "ClientDataSet1: Dataset not in edit or insert mode");
    EXPECT_EQ(errorOf([&] { ds.GetFieldValue(u"Name;y"); }), "ClientDataSet1: Field 'y' not found");
}

}  // namespace
