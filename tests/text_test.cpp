// The text conversions and the roster's value comparison, on plain values.

#include <gtest/gtest.h>

#include "generation/CellValues.h"
#include "generation/RosterCheck.h"
#include "tests/glue/Glue.h"
#include "tests/support/FlatDocuments.h"
#include "text/ChineseNumerals.h"
#include "text/NameSpacing.h"

using namespace testsupport;
using office::CellValue;

namespace {

TEST(DayNumerals, FollowTheCalendarWordsWith廿And卅) {
  const auto numerals = text::buildDayNumerals();
  const std::vector<std::pair<int, QString>> cases{{1, "一"},    {9, "九"},    {10, "十"},   {11, "十一"},
                                                   {19, "十九"}, {20, "二十"}, {21, "廿一"}, {29, "廿九"},
                                                   {30, "三十"}, {31, "卅一"}};
  for (const auto& [index, numeral] : cases) EXPECT_EQ(numerals[index], numeral) << index;
}

struct BirthCase {
  const char* id;
  const char* sex;
  const char* year;
  const char* month;
  const char* day;
};

TEST(BirthData, ConvertsTheDateAndSexOfAnIdentityNumber) {
  const auto numerals = text::buildDayNumerals();
  const std::vector<BirthCase> cases{
      {"110101199002151234", "男", "一九九○", "二", "十五"},
      {"11010120000101002X", "女", "二○○○", "一", "一"},  // X is never read
      {"110101200810200080", "女", "二○○八", "十", "二十"},
      {"110101200111210093", "男", "二○○一", "十一", "廿一"},
      {"110101200112300010", "男", "二○○一", "十二", "三十"},
      {"110101200112310000", "女", "二○○一", "十二", "卅一"},
      {"11010120011331001", "男", "二○○一", "十三", "卅一"},  // 17 characters, month 13
  };
  for (const auto& c : cases) {
    const auto birth = text::birthDataFromId(QString::fromUtf8(c.id), numerals);
    ASSERT_TRUE(birth) << c.id;
    EXPECT_EQ(birth->sex, QString::fromUtf8(c.sex)) << c.id;
    EXPECT_EQ(birth->year, QString::fromUtf8(c.year)) << c.id;
    EXPECT_EQ(birth->month, QString::fromUtf8(c.month)) << c.id;
    EXPECT_EQ(birth->day, QString::fromUtf8(c.day)) << c.id;
  }
}

TEST(BirthData, RefusesWhatHoldsNoBirthDate) {
  const auto numerals = text::buildDayNumerals();
  const std::vector<CellValue> cases{
      empty,
      txt(""),
      txt("110101900215123"),     // an old 15-digit number
      txt("1101011990021"),       // too short
      txt("1101011990O2151234"),  // a letter in the date
      txt("110101199000151234"),  // month 0
      txt("110101199002001234"),  // day 0
      txt("110101199002321234"),  // day 32
      txt("11010119900215123A"),  // fine: character 18 is not read
      txt("1101011990021512A4"),  // a letter as the sex digit
      num(110101199002151234.0),  // a number instead of text
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const bool convertible = generation::convertibleId(cases[i], numerals);
    EXPECT_EQ(convertible, i == 8) << "case " << i;
  }
}

TEST(NameSpacing, WidensOneAndTwoCharacterValuesOnly) {
  const std::vector<std::pair<CellValue, std::optional<QString>>> cases{
      {txt("张三"), QStringLiteral("张　三")},
      {txt("李"), QStringLiteral("李　李")},
      {txt("王小明"), std::nullopt},
      {txt("欧阳小明"), std::nullopt},
      {txt("张　三"), std::nullopt},
      {empty, std::nullopt},
      {num(12), QStringLiteral("1　2")},
      // Characters, not UTF-16 units: 𠮷 is one character, and a lone surrogate is none.
      {txt("𠮷"), QStringLiteral("𠮷　𠮷")},
      {txt("王𠮷"), QStringLiteral("王　𠮷")},
      {txt("𠮷𠮷𠮷"), std::nullopt},
      {txt(QString(QChar(0xD842))), QStringLiteral("\uFFFD　\uFFFD")},
  };
  for (const auto& [value, expected] : cases)
    EXPECT_EQ(text::spacedName(value.toText()), expected) << value.toText().toStdString();
}

TEST(CellValues, CompareAsTheRosterDoes) {
  struct Case {
    CellValue a, b;
    bool same;
  };
  const std::vector<Case> cases{
      {num(1), num(1.0), true},         {num(1), txt("1"), false}, {txt("a"), txt("A"), false},
      {txt("一班"), txt("一班"), true}, {empty, num(0), true},     {empty, txt(""), true},
      {txt(""), num(0), false},         {empty, empty, true},      {empty, num(1), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(generation::sameValue(c.a, c.b), c.same)
        << c.a.toText().toStdString() << " vs " << c.b.toText().toStdString();
    EXPECT_EQ(generation::sameValue(c.b, c.a), c.same) << "not symmetric";
  }
}

TEST(CellValues, NumbersReadAsTextInTheirGeneralForm) {
  EXPECT_EQ(num(101).toText(), QStringLiteral("101"));
  EXPECT_EQ(num(1.5).toText(), QStringLiteral("1.5"));
  EXPECT_EQ(num(-3).toText(), QStringLiteral("-3"));
  EXPECT_EQ(num(110101199002151234.0).toText(), QStringLiteral("1.10101199002151E+17"));
  EXPECT_EQ(empty.toText(), QString());
}

}  // namespace
