/*
 * Checks field definitions, how they turn into engine field descriptors and back, and the table
 * that CreateDataSet opens from them. Adding a definition is checked for its refusals, case-blind
 * lookup, default sizes and the upper-case name hash. fieldDefsToDescriptors is checked for the
 * codes and units it writes and for cutting names to 31 UTF-8 bytes. CreateDataSet is checked for
 * the field objects, buffer layout and table properties it leaves, for its refusals, and for long
 * or colliding names. The last test pins how prefixedMessage puts component names before a text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "dataset/FieldDescriptors.h"
#include "engine/EngineFactory.h"
#include "tests/dataset/DataSetTestSupport.h"

namespace {

// addStationFieldDefs adds 20 definitions and Name makes 21, so every refused Add must leave the
// count at 21. The cases are an empty name, a duplicate, a duplicate that differs only in case, a
// size given to an integer or time field, and a negative string size.
TEST(FieldDefs, AddFailuresRaiseTheirMessagesAndLeaveTheCollectionUnchanged) {
    TClientDataSet ds(u"ClientDataSet1");
    addStationFieldDefs(ds);
    ds.FieldDefs().Add(u"Name", ftString, 5);
    struct Case {
        std::u16string name;
        TFieldType type;
        int size;
        std::string message;
    };
    const Case cases[] = {
        {u"", ftString, 20, "ClientDataSet1: Field name missing"},
        {u"电台名称", ftString, 20, "Duplicate name '电台名称' in TFieldDefs"},
        {u"NAME", ftInteger, 0, "Duplicate name 'NAME' in TFieldDefs"},
        {u"Interval", ftInteger, 4, "Invalid field size"},
        {u"Start", ftTime, 8, "Invalid field size"},
        {u"Text", ftString, -1, "Invalid field size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(messageOf<EDatabaseError>([&] { ds.FieldDefs().Add(c.name, c.type, c.size); }),
                  c.message);
        EXPECT_EQ(ds.FieldDefs().Count(), 21);
    }
    // Interval was refused only for its size, so this shows that no part of it stayed in the
    // collection.
    EXPECT_EQ(ds.FieldDefs().IndexOf(u"Interval"), -1);
}

// IndexOf and Find both ignore case when they match names; where IndexOf gives -1, Find raises a
// not-found text with the dataset's name in front.
TEST(FieldDefs, FindAndIndexOfIgnoreCase) {
    TClientDataSet ds(u"ClientDataSet1");
    ds.FieldDefs().Add(u"Alpha", ftString, 5);
    ds.FieldDefs().Add(u"电台名称", ftString, 20);
    EXPECT_EQ(ds.FieldDefs().IndexOf(u"ALPHA"), 0);
    EXPECT_EQ(ds.FieldDefs().IndexOf(u"电台名称"), 1);
    EXPECT_EQ(ds.FieldDefs().Find(u"alpha").Size(), 5);
    EXPECT_EQ(messageOf<EDatabaseError>([&] { ds.FieldDefs().Find(u"Beta"); }),
              "ClientDataSet1: Field 'Beta' not found");
    ds.FieldDefs().Clear();
    EXPECT_EQ(ds.FieldDefs().IndexOf(u"Alpha"), -1);
}

TEST(FieldDefs, TypeSetsItsDefaultSizeBeforeTheCallersSize) {
    TClientDataSet ds(u"D");
    EXPECT_EQ(ds.FieldDefs().Add(u"S", ftString).Size(), 0);  // the caller's size 0 wins
    // A definition made without Add starts untyped. Each SetDataType call sets the default size of
    // the new type, so it becomes 20 for a string, then 40 for a fixed wide string, then back to 0
    // for an integer.
    TFieldDef& def = ds.FieldDefs().AddFieldDef();
    def.SetDataType(ftString);
    EXPECT_EQ(def.Size(), 20);
    def.SetDataType(ftFixedWideChar);
    EXPECT_EQ(def.Size(), 40);
    def.SetDataType(ftInteger);
    EXPECT_EQ(def.Size(), 0);
}

// nameHash rotates the hash left by 5 bits and then XORs in each upper-cased UTF-16 unit. For AB,
// h becomes 0x41 and then 0x42 ^ (0x41 << 5) = 0x862. An empty name hashes to 0.
TEST(FieldDefs, NameHashIsComputedOnUpperCase) {
    EXPECT_EQ(nameHash(u""), 0u);
    EXPECT_EQ(nameHash(u"a"), nameHash(u"A"));
    EXPECT_EQ(nameHash(u"AB"), (0x41u << 5) ^ 0x42u);
    // rotation, not shift: the high bits come round
    std::uint32_t h = 0;
    // The first of the eight characters is rotated seven times, 35 bits in all. With a plain shift
    // its bits would have left the 32-bit hash.
    for (char16_t c : std::u16string(u"ABCDEFGH")) h = c ^ ((h << 5) | (h >> 27));
    EXPECT_EQ(nameHash(u"abcdefgh"), h);
}

// Each station definition must become a descriptor that holds only three things: its UTF-8 name, a
// type code chosen by its field type, and, for strings only, its size in iUnits1. Every other
// member stays zero.
TEST(FieldDescriptors, StationDefinitionsEncodeAsTheEngineExpects) {
    TClientDataSet ds(u"ClientDataSet1");
    addStationFieldDefs(ds);
    auto descriptors = fieldDefsToDescriptors(ds.FieldDefs());
    ASSERT_EQ(descriptors.size(), 20u);
    const auto& defs = stationFieldDefs();
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
        const DSFLDDesc& d = descriptors[i];
        EXPECT_EQ(utf8ToUtf16(d.szName), defs[i].name);
        EXPECT_EQ(d.iFldType, defs[i].type == ftString ? 1 : defs[i].type == ftTime ? 10 : 6);
        EXPECT_EQ(d.iFldSubType, 0);
        EXPECT_EQ(d.iUnits1, defs[i].type == ftString ? defs[i].size : 0);
        EXPECT_EQ(d.iUnits2 | d.iFldLen | d.iFldOffsInRec | d.iNullOffsInRec | d.iFieldID |
                      d.bCalculated | d.iFldAttr | d.iOptParameters,
                  0);
    }
    // "编码率" is 9 UTF-8 bytes, "自定义1" 10
    EXPECT_EQ(std::string(descriptors[3].szName).size(), 9u);
    EXPECT_EQ(std::string(descriptors[18].szName).size(), 10u);
}

// A BCD definition puts its precision in iUnits1 and its size in iUnits2. A wide string of 15
// characters gets 30 units. Fixed-char and autoinc definitions get their own subtypes.
TEST(FieldDescriptors, TypeUnitsAndNameCutting) {
    TClientDataSet ds(u"D");
    auto& bcd = ds.FieldDefs().Add(u"Amount", ftBCD, 2);
    bcd.SetPrecision(10);
    ds.FieldDefs().Add(u"Wide", ftWideString, 15);
    ds.FieldDefs().Add(u"Fixed", ftFixedChar, 8);
    ds.FieldDefs().Add(u"Auto", ftAutoInc);
    ds.FieldDefs().Add(std::u16string(11, u'电'), ftInteger);  // 33 UTF-8 bytes
    auto d = fieldDefsToDescriptors(ds.FieldDefs());
    EXPECT_EQ(d[0].iFldType, 8);
    EXPECT_EQ(d[0].iUnits1, 10);
    EXPECT_EQ(d[0].iUnits2, 2);
    EXPECT_EQ(d[1].iFldType, 0x1007);
    EXPECT_EQ(d[1].iUnits1, 30);
    EXPECT_EQ(d[2].iFldSubType, 31);
    EXPECT_EQ(d[3].iFldType, 6);
    EXPECT_EQ(d[3].iFldSubType, 29);
    EXPECT_EQ(std::string(d[4].szName).size(), 31u);  // cut inside the eleventh character
}

// After CreateDataSet the table is open in browse state and holds no records, so Bof and Eof are
// both true. There is one field object per definition, numbered from 1 in definition order, and
// each is of the class its type calls for.
TEST(CreateDataSet, StationTableOpensEmptyWithItsFieldObjects) {
    TClientDataSet ds(u"ClientDataSet1");
    addStationFieldDefs(ds);
    ds.CreateDataSet();
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 0);
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    ASSERT_EQ(ds.Fields().Count(), 20);
    const auto& defs = stationFieldDefs();
    for (int i = 0; i < 20; ++i) {
        TField* f = ds.Fields()[i];
        EXPECT_EQ(f->FieldName(), defs[i].name);
        EXPECT_EQ(f->FieldNo(), i + 1);
        EXPECT_EQ(f->DataType(), defs[i].type);
        EXPECT_EQ(f->Size(), defs[i].size);
        const char16_t* cls = defs[i].type == ftString ? u"TStringField"
                              : defs[i].type == ftTime ? u"TTimeField"
                                                       : u"TIntegerField";
        EXPECT_EQ(f->ClassName(), cls);
    }
    // definitions are read back from the engine, with their field numbers
    EXPECT_EQ(ds.FieldDefs().Count(), 20);
    EXPECT_EQ(ds.FieldDefs()[12].FieldNo(), 13);
    EXPECT_EQ(ds.FieldDefs()[12].DataType(), ftInteger);
    // record buffer layout: 514-byte engine record, record info at 514, bookmark at 520
    EXPECT_EQ(ds.RecordSize(), 514);
    EXPECT_EQ(ds.RecInfoOfs(), 514);
    EXPECT_EQ(ds.BookmarkOfs(), 520);
    // From these offsets, record info takes the 6 bytes from 514 to 520, and the buffer ends 20
    // bytes after the bookmark offset.
    EXPECT_EQ(ds.RecBufSize(), 540);
    EXPECT_EQ(ds.IOBufferSize(), 8193u);
    // engine table properties set on creation
    std::uint32_t value = 0;
    ds.DSBase()->getProperty(propCodePage, &value);
    EXPECT_EQ(value, 936u);
    ds.DSBase()->getProperty(propUtf8Metadata, &value);
    EXPECT_EQ(value, 1u);
    ds.DSBase()->getProperty(propUtf8ErrorText, &value);
    EXPECT_EQ(value, 1u);
}

// The first refusal comes from having no definitions and leaves the dataset closed. The second
// comes from calling CreateDataSet again on a table that is already open.
TEST(CreateDataSet, RefusesWithoutDefinitionsOrWhenOpen) {
    TClientDataSet ds(u"ClientDataSet1");
    EXPECT_EQ(messageOf<EDatabaseError>([&] { ds.CreateDataSet(); }),
              "No fields defined.  Cannot create dataset");
    EXPECT_FALSE(ds.Active());
    addStationFieldDefs(ds);
    ds.CreateDataSet();
    EXPECT_EQ(messageOf<EDatabaseError>([&] { ds.CreateDataSet(); }),
              "ClientDataSet1: Cannot perform this operation on an open dataset");
}

// Add accepts a string of size 0, but the engine refuses it. The error is raised as EDBClient and
// carries the engine's code.
TEST(CreateDataSet, EngineFailureRaisesEDBClientAndReleasesTheTable) {
    TClientDataSet ds(u"ClientDataSet1");
    ds.FieldDefs().Add(u"Empty", ftString, 0);
    try {
        ds.CreateDataSet();
        FAIL() << "no exception";
    } catch (const EDBClient& e) {
        EXPECT_EQ(u8(e.Message()), "Invalid parameter.");  // no dataset prefix
        EXPECT_EQ(e.ErrorCode(), errInvalidParameter);
    }
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.DSBase(), nullptr);
    EXPECT_EQ(ds.FieldDefs().Count(), 1);  // the definitions stay
}

// A 40-byte name is longer than the 31 bytes a descriptor holds. Its whole form is kept in the
// FIELDNAME optional parameter of field 1, and the field object gets its name from there.
TEST(CreateDataSet, LongNamesComeBackThroughTheFieldNameParameter) {
    TClientDataSet ds(u"ClientDataSet1");
    const std::u16string ascii40 = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    const std::u16string cjk11(11, u'电');
    ds.FieldDefs().Add(ascii40, ftString, 5);
    ds.FieldDefs().Add(cjk11, ftInteger);
    ds.CreateDataSet();
    std::uint32_t type = 0, length = 0;
    ASSERT_EQ(ds.DSBase()->getOptionalParameter(1, "FIELDNAME", &type, &length, nullptr),
              DBIERR_NONE);
    EXPECT_EQ(type, 0x80490002u);
    // 41 is one more than the 40 bytes of the name.
    EXPECT_EQ(length, 41u);
    EXPECT_EQ(ds.Fields()[0]->FieldName(), ascii40);
    // the CJK name is cut inside a character, so its cut form does not decode to 31 characters
    EXPECT_NE(ds.Fields()[1]->FieldName(), cjk11);
    EXPECT_EQ(ds.Fields()[1]->FieldName().substr(0, 10), cjk11.substr(0, 10));
}

// Each base-plus-digit name is 32 bytes and loses its digit when cut to 31. The third name is
// already 31 bytes, so all three descriptor names come out equal, and creation must still succeed.
TEST(OpenDataSet, DescriptorsWithEqualNamesGetNumberedSuffixes) {
    // Three fields whose names become equal only after cutting to 31 bytes.
    TClientDataSet ds(u"ClientDataSet1");
    const std::u16string base(31, u'x');
    ds.FieldDefs().Add(base + u"1", ftInteger);
    ds.FieldDefs().Add(base + u"2", ftInteger);
    ds.FieldDefs().Add(base, ftInteger);
    ASSERT_NO_THROW(ds.CreateDataSet());
    // the first two come back whole through FIELDNAME; the third keeps its 31 characters
    EXPECT_EQ(ds.Fields()[0]->FieldName(), base + u"1");
    EXPECT_EQ(ds.Fields()[2]->FieldName(), base);
}

// When descriptorsToFieldDefs meets a name a second and a third time, it adds _1 and then _2 in
// order. Field numbers keep the engine's positions.
TEST(OpenDataSet, EngineDescriptorsThatDecodeToEqualNames) {
    // A table defined directly on the engine with three fields named A.
    TClientDataSet ds(u"ClientDataSet1");
    for (const char16_t* n : {u"A", u"B", u"C"}) ds.FieldDefs().Add(n, ftInteger);
    auto descriptors = fieldDefsToDescriptors(ds.FieldDefs());
    // Writing over the names after conversion gives the engine duplicate names that Add would have
    // refused.
    for (auto& d : descriptors) std::strcpy(d.szName, "A");
    auto engine = createDSBase();
    ASSERT_EQ(engine->defineTable(3, descriptors.data(), "T"), DBIERR_NONE);
    TFieldDefs defs(&ds);
    descriptorsToFieldDefs(*engine, defs, &TClientDataSet::raiseEngineError);
    ASSERT_EQ(defs.Count(), 3);
    EXPECT_EQ(u8(defs[0].Name()), "A");
    EXPECT_EQ(u8(defs[1].Name()), "A_1");
    EXPECT_EQ(u8(defs[2].Name()), "A_2");
    EXPECT_EQ(defs[2].FieldNo(), 3);
}

// A component made under an owner with the flag true gets owner.name in front of the text. One
// made with false gets only its own name. An unnamed component, or null, gives the bare text.
TEST(Messages, PrefixRules) {
    TComponent form(u"Form1");
    TComponent owned(u"ClientDataSet1", &form, false);
    TComponent sub(u"Inner", &form, true);
    TComponent unnamed(u"");
    EXPECT_EQ(u8(prefixedMessage(u"M", &owned)), "ClientDataSet1: M");
    EXPECT_EQ(u8(prefixedMessage(u"M", &sub)), "Form1.Inner: M");
    EXPECT_EQ(u8(prefixedMessage(u"M", &unnamed)), "M");
    EXPECT_EQ(u8(prefixedMessage(u"M", nullptr)), "M");
}

}  // namespace
