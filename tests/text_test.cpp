// The text conversions and the roster's value comparison, on plain values.

#include <gtest/gtest.h>

#include "generation/CellValues.h"
#include "generation/IdNumbers.h"
#include "tests/glue/Glue.h"
#include "tests/support/FlatDocuments.h"
#include "text/ChineseNumerals.h"
#include "text/NameSpacing.h"

using namespace testsupport;
using office::CellValue;

namespace {

// The list is indexed by the day itself, so numerals[21] is 廿一. The round days stay 二十 and 三十; 廿
// and 卅 appear only with a unit behind them.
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

// Characters 7 to 14 are the date, and the 17th gives the sex, odd for 男 and even for 女: in
// 110101200810200080 it is 8, hence 女. The last case shows that 17 characters are enough and that
// month 13 is converted as it stands; judging the date is left to idProblem.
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
  // The flag tells whether anything comes back at all. Only the 18th character may be something
  // other than a digit, because it plays no part in the conversion.
  const std::vector<std::pair<const char*, bool>> cases{
      {"", false},
      {"110101900215123", false},     // an old 15-digit number
      {"1101011990021", false},       // too short
      {"1101011990O2151234", false},  // a letter in the date
      {"110101199000151234", false},  // month 0
      {"110101199002001234", false},  // day 0
      {"110101199002321234", false},  // day 32
      {"11010119900215123A", true},   // character 18 is not read
      {"1101011990021512A4", false},  // a letter as the sex digit
  };
  for (const auto& [id, convertible] : cases) {
    EXPECT_EQ(text::birthDataFromId(QString::fromUtf8(id), numerals).has_value(), convertible) << id;
  }
}

// Real-looking numbers, valid and one digit off: what the roster check says of each.
TEST(IdNumbers, AreCheckedForTheirFormBirthDateAndCheckCharacter) {
  using generation::IdProblem;
  // One problem is returned for each number, and the birth date is judged before the check
  // character: the two numbers with impossible dates have a wrong check character too. As an
  // example of the latter, the fourth number has the weighted sum 298, remainder 1 modulo 11, so
  // its check character is 0. With the 3 typed as 6 the sum is 304, the remainder 7, and 5 would
  // be due.
  const std::vector<std::pair<QString, IdProblem>> cases{
      {QStringLiteral("11010519491231002X"), IdProblem::None},
      {QStringLiteral("11010519491231002x"), IdProblem::None},
      {QStringLiteral("440524188001010014"), IdProblem::None},
      {QStringLiteral("360827200806151230"), IdProblem::None},
      {QStringLiteral("360827200806151260"), IdProblem::CheckCharacter},  // 3 typed as 6
      {QStringLiteral("360827200806152130"), IdProblem::CheckCharacter},  // 1 and 2 swapped
      {QStringLiteral("440524188001010041"), IdProblem::CheckCharacter},  // the last two swapped
      {QStringLiteral("320106200702300049"), IdProblem::BirthDate},       // 30 February
      {QStringLiteral("320106200713010049"), IdProblem::BirthDate},       // month 13
      {QStringLiteral("36082720080615123"), IdProblem::Form},             // check character forgotten
      {QStringLiteral("3608272008061512300"), IdProblem::Form},           // 19 digits
      {QStringLiteral("36082720080615123Y"), IdProblem::Form},
      {QStringLiteral("3608272008O6151230"), IdProblem::Form},
  };
  for (const auto& [id, problem] : cases) EXPECT_EQ(generation::idProblem(id), problem) << id.toStdString();
  EXPECT_EQ(generation::idCheckCharacter(u"11010519491231002"), QLatin1Char('X'));
}

TEST(IdNumbers, AreCleanedOfWhiteSpaceAndTheTextApostrophe) {
  // The last value has a space before the apostrophe, so white space must be trimmed first, or the
  // apostrophe would not be found at the front.
  for (const QString& typed : {QStringLiteral("218636200012202984 "), QStringLiteral("\u3000218636200012202984"),
                               QStringLiteral("\u00A0218636200012202984\t"), QStringLiteral("'218636200012202984"),
                               QStringLiteral(" '218636200012202984\u3000")}) {
    EXPECT_EQ(generation::cleanedId(typed), QStringLiteral("218636200012202984")) << typed.toStdString();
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

// An empty cell equals both 0 and the empty text, but those two differ from each other. The
// comparison is therefore not transitive, and values cannot be put into groups through an empty
// one.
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
  // The general form keeps 15 significant digits, so the final 234 is lost. This is why an
  // identity number stored as a number cannot be used.
  EXPECT_EQ(num(110101199002151234.0).toText(), QStringLiteral("1.10101199002151E+17"));
  EXPECT_EQ(empty.toText(), QString());
}

}  // namespace
