// Val, CStr and CInt: the system's leading-number rule with its blanks, its paragraph marks,
// signs, exponents, radix prefixes and the characters that end a number; the number-to-text rule
// with 15 (double) and 7 (single) significant digits, its choice of exponent form and its
// ties rounded away from zero; and CInt's rounding half to even.
#include "vb/conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "vb/error_testing.h"
#include "vb/text_testing.h"

namespace vb {
namespace {

using testing::RaisesError;
using namespace std::string_literals;

using vb::testing::Delimited;

struct ValCase {
  std::string input;
  double expected;
};

void ExpectValues(const ValCase* first, const ValCase* last) {
  for (; first != last; ++first) {
    SCOPED_TRACE(Delimited(first->input));
    EXPECT_EQ(Val(first->input), first->expected);
  }
}

template <std::size_t N>
void ExpectValues(const ValCase (&cases)[N]) {
  ExpectValues(cases, cases + N);
}

TEST(Val, ReadsTheLeadingNumberAndSkipsBlanksTabsAndLineFeedsEverywhere) {
  const ValCase cases[] = {
      {"2457", 2457},
      {" 2 45 7", 2457},
      {"24 and 57", 24},
      {"    1615 198th Street N.E.", 1615198},
      {"", 0},
      {"   ", 0},
      {"abc", 0},
      {"Rs. 500", 0},
      {" 12 34 .5", 1234.5},
      {"\t12", 12},
      {"\n12", 12},
      {"1\t2\n3", 123},
      {"1234.50", 1234.5},
      {"00100", 100},
      {"1,234.50", 1},
      {"$5", 0},
      {"5$", 5},
  };
  ExpectValues(cases);
}

TEST(Val, ACarriageReturnEndsTheNumber) {
  // A selection that runs over a paragraph end does not join the figures on both sides.
  const ValCase cases[] = {
      {"500\r20", 500}, {"\r1234", 0}, {"\r12", 0}, {"1\r2", 1},   {"12.5\r", 12.5}, {" 7 \r 8", 7},
      {"1.5\r5", 1.5},  {"1e\r5", 1},  {"-\r5", 0}, {"&H\r1F", 0}, {"&H1\rF", 1},    {"& \rH1F", 0},
  };
  ExpectValues(cases);
}

TEST(Val, ReadsOneSignAndOnePoint) {
  const ValCase cases[] = {
      {".5", 0.5},   {"5.", 5},    {"-.5", -0.5},    {"1.2.3", 1.2}, {"1..2", 1},
      {"+5", 5},     {" -5", -5},  {"- 5", -5},      {"+-5", 0},     {"5-3", 5},
      {".05", 0.05}, {"0.1", 0.1}, {"-0.05", -0.05},
  };
  ExpectValues(cases);
}

TEST(Val, ASignWithoutDigitsReadsAsNegativeZero) {
  // In «--5» the second sign ends the number before any digit. The text of it is "0".
  for (const char* input : {"--5", "-", "- .", "-abc"}) {
    SCOPED_TRACE(Delimited(std::string(input)));
    const double value = Val(input);
    EXPECT_EQ(value, 0.0);
    EXPECT_TRUE(std::signbit(value));
    EXPECT_EQ(CStr(value), "0");
  }
}

TEST(Val, ReadsExponentsWithTheLetterEOnly) {
  const ValCase cases[] = {
      {"1E5", 100000},
      {"1e5", 100000},
      {"1e+5", 100000},
      {"1E-2", 0.01},
      {"1D3", 1},
      {"4d7", 4},
      {"1D5", 1},
      {"2.5d-1", 2.5},
      {"1e", 1},
      {"1e+", 1},
      {"1e-", 1},
      {"1E 5", 100000},
      {"1 E - 0 5", 0.00001},
      {"12 e5 apples", 1200000},
      {"1e5-3", 100000},
      {"1e-5+3", 0.00001},
      {"1e+-5", 1},
      {"1.5e3", 1500},
      {"1234.5e-3", 1.2345},
      {"-2.5E+2", -250},
      {"1e-400", 0},
      {"0e999999999999999999", 0},
      {"1e5.5", 100000},
  };
  ExpectValues(cases);
}

TEST(Val, ReadsUpTo15SignificantDigitsExactly) {
  const ValCase cases[] = {
      {"1234567890123.45", 1234567890123.45},
      {"999999999999999", 999999999999999.0},
      {"0.000000000000001", 1e-15},
      {"123456789012345e-20", 123456789012345e-20},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"4.9406564584124654e-324", 4.9406564584124654e-324},
      {"0.30000000000000004", 0.30000000000000004},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
  };
  ExpectValues(cases);
}

TEST(Val, RoundsLongMantissasCorrectly) {
  // 2^53 + 1 lies halfway between two doubles; the tie goes to the even one, and any
  // non-zero digit after it, however far away, decides for the upper one.
  const std::string halfway = "9007199254740993";
  EXPECT_EQ(Val(halfway), 9007199254740992.0);
  EXPECT_EQ(Val(halfway + "." + std::string(50, '0') + "1"), 9007199254740994.0);
  EXPECT_EQ(Val(halfway + "." + std::string(2000, '0') + "1"), 9007199254740994.0);
  EXPECT_EQ(Val(halfway + "." + std::string(2000, '0')), 9007199254740992.0);
  // Digits past the ones a double can tell apart still count as places.
  EXPECT_EQ(Val("1" + std::string(300, '0')), 1e300);
  EXPECT_EQ(Val("0." + std::string(299, '0') + "1"), 1e-300);
  EXPECT_EQ(Val(std::string(2000, '1') + "e-1990"), 1111111111.1111111111);
}

TEST(Val, OverflowRaisesErrorSix) {
  for (const std::string& input :
       {"1e309"s, "-1e309"s, "1.8e308"s, "1" + std::string(400, '0'), "1e99999999999999999999"s}) {
    SCOPED_TRACE(Delimited(std::string(input)));
    EXPECT_TRUE(RaisesError([&] { Val(input); }, 6, "Overflow"));
  }
}

TEST(Val, ReadsHexadecimalAndOctal) {
  const ValCase cases[] = {
      {"&HFFFF", -1},
      {"&hffff", -1},
      {"&HFF", 255},
      {"&H7FFF", 32767},
      {"&H8000", -32768},
      {"&H0FFFF", -1},
      {"&H0000FF", 255},
      {"&H10000", 65536},
      {"&HFFFFFFFF", -1},
      {"&H80000000", -2147483648.0},
      {"&H100000000", 4294967296.0},
      {"&HFFFFFFFFFFFFFFFF", -1},
      {"&H7FFFFFFFFFFFFFFF", 9223372036854775807.0},
      {"&H1FFFFFFFFFFFFFFFF", 2305843009213693951.0},
      {"&HFF FF", -1},
      {" &H 1\t0", 16},
      {"& H1F", 31},
      {"& h 1f", 31},
      {"&\t\nO17", 15},
      {"&H1G", 1},
      {"&H", 0},
      {"&", 0},
      {"&Q5", 0},
      {"&O17", 15},
      {"&o17", 15},
      {"&O377", 255},
      {"&O777", 511},
      {"&O177777", -1},
      {"&O200000", 65536},
      {"&O37777777777", -1},
      {"&O1777777777777777777777", -1},
      {"&O8", 0},
      {"&O", 0},
  };
  ExpectValues(cases);
}

TEST(Val, TypeCharactersEndTheNumberAndChangeNothing) {
  const ValCase cases[] = {
      {"50%", 50},
      {"50 %", 50},
      {"50.%", 50},
      {"-50%", -50},
      {"15e-1%", 1.5},
      {"25e-1%", 2.5},
      {"327675e-1%", 32767.5},
      {"35000%", 35000},
      {"40000%", 40000},
      {"-32769%", -32769},
      {"50.5%", 50.5},
      {"50.0%", 50},
      {"40000&", 40000},
      {"3000000000&", 3000000000.0},
      {"7.25&", 7.25},
      {"1.34&", 1.34},
      {"1.5e3&", 1500},
      {"1.5!", 1.5},
      {"7.7!", 7.7},
      {"1.1!", 1.1},
      {"999999999!", 999999999},
      {"1e39!", 1e39},
      {"1.5@", 1.5},
      {"1.5#", 1.5},
      {"12#5", 12},
      {"12!5", 12},
      // After a radix the width follows the digits alone.
      {"&HFF%", 255},
      {"&HFFFF%", -1},
      {"&HFFFF&", -1},
      {"&H12345%", 74565},
      {"&H123456789&", 4886718345.0},
      {"&O177777&", -1},
      {"&O200000%", 65536},
  };
  ExpectValues(cases);
}

struct TextCase {
  double value;
  std::string expected;
};

void ExpectTexts(const TextCase* first, const TextCase* last) {
  for (; first != last; ++first) {
    char shown[40];
    std::snprintf(shown, sizeof shown, "%.17g", first->value);
    SCOPED_TRACE(shown);
    EXPECT_EQ(Delimited(CStr(first->value)), Delimited(first->expected));
  }
}

template <std::size_t N>
void ExpectTexts(const TextCase (&cases)[N]) {
  ExpectTexts(cases, cases + N);
}

TEST(CStrDouble, WritesUpTo15SignificantDigitsInFixedNotation) {
  const TextCase cases[] = {
      {1234.50, "1234.5"},
      {.05, "0.05"},
      {0.5, "0.5"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {3.141592653589793, "3.14159265358979"},
      {3.14159265359, "3.14159265359"},
      {12.345678901234567, "12.3456789012346"},
      {123.456789012345678, "123.456789012346"},
      {1234.567890123456789, "1234.56789012346"},
      {12345678901234.56, "12345678901234.6"},
      {12.345, "12.345"},
      {100, "100"},
      {1, "1"},
      {1E8, "100000000"},
      {1E12, "1000000000000"},
      {1E14, "100000000000000"},
      {999999999999999, "999999999999999"},
      {999999999999999.4, "999999999999999"},
      {-1234.5, "-1234.5"},
      {-0.0, "0"},
      {0.0, "0"},
  };
  ExpectTexts(cases);
}

TEST(CStrDouble, WritesLargeValuesInExponentForm) {
  const TextCase cases[] = {
      {999999999999999.5, "1E+15"},
      {1E15, "1E+15"},
      {1.2E15, "1.2E+15"},
      {1.5E16, "1.5E+16"},
      {1.234E16, "1.234E+16"},
      {123456789012345678.0, "1.23456789012346E+17"},
      {1E21, "1E+21"},
      {1E100, "1E+100"},
      {1.7976931348623157E308, "1.79769313486232E+308"},
      {-1.2E15, "-1.2E+15"},
  };
  ExpectTexts(cases);
}

TEST(CStrDouble, WritesSmallValuesFixedWhileTheyFitIn15Places) {
  const TextCase cases[] = {
      {0.0001, "0.0001"},
      {0.00001, "0.00001"},
      {0.000015, "0.000015"},
      {0.00005, "0.00005"},
      {0.000005, "0.000005"},
      {5.6789E-5, "0.000056789"},
      {5.6789E-6, "0.0000056789"},
      {5.6789E-7, "0.00000056789"},
      {5.6789E-8, "0.000000056789"},
      {5.6789E-9, "0.0000000056789"},
      {5.6789E-10, "0.00000000056789"},
      {5.6789E-11, "0.000000000056789"},
      {5.6789E-12, "5.6789E-12"},
      {5.6789E-13, "5.6789E-13"},
      {5.6789E-14, "5.6789E-14"},
      {5.6789E-15, "5.6789E-15"},
      {5.6789E-16, "5.6789E-16"},
      {1.5E-11, "0.000000000015"},
      {1.23456789E-8, "1.23456789E-08"},
      {1.0 / 300000.0, "3.33333333333333E-06"},
      {1E-14, "0.00000000000001"},
      {1E-15, "1E-15"},
      {1E-100, "1E-100"},
      {-5.6789E-5, "-0.000056789"},
      {4.9406564584124654e-324, "4.94065645841247E-324"},
  };
  ExpectTexts(cases);
}

TEST(CStrDouble, RoundsExactTiesAwayFromZero) {
  const TextCase cases[] = {
      {1234567890123.125, "1234567890123.13"},
      {100000000000000.5, "100000000000001"},
      {-100000000000000.5, "-100000000000001"},
      {999999999999999.5, "1E+15"},
      {0.5, "0.5"},
      // Just below a tie: the 16th digit is a 4, so nothing rounds up.
      {1234567890123.6749, "1234567890123.67"},
  };
  ExpectTexts(cases);
}

// Whether the exact value has the digit 5 and nothing more after its 15th significant digit.
bool IsTieAt15Digits(double value) {
  char exact[64];
  std::snprintf(exact, sizeof exact, "%.40e", value);
  const std::string digits = std::string(1, exact[0]) + std::string(exact + 2, exact + 42);
  return digits[15] == '5' && digits.find_first_not_of('0', 16) == std::string::npos;
}

TEST(CStrDouble, RoundsValuesNextToATieByTheirExactDigits) {
  // Both read as a tie to 20 digits. 940267.6609742695 is exactly
  // 940267.66097426950000226497…, just above the tie; 3452286.151570905 is exactly
  // 3452286.1515709049999713897…, just below it.
  const TextCase cases[] = {
      {940267.6609742695, "940267.66097427"},
      {3452286.151570905, "3452286.1515709"},
  };
  ExpectTexts(cases);
}

TEST(CStrDouble, AgreesWithCorrectRoundingAwayFromTies) {
  // Away from exact ties, rounding the exact value to 15 digits is what %.15G does; the
  // values are random doubles in the range that fixed notation covers.
  std::mt19937_64 random(20261218);
  std::uniform_real_distribution<double> exponent(-4.0, 15.0);
  for (int i = 0; i < 20000; ++i) {
    const double value = std::pow(10.0, exponent(random));
    if (IsTieAt15Digits(value)) continue;
    char expected[40];
    std::snprintf(expected, sizeof expected, "%.15G", value);
    SCOPED_TRACE(expected);
    ASSERT_EQ(CStr(value), expected);
  }
}

TEST(CStrDouble, RoundsTiesHiddenInOrdinaryValuesAwayFromZero) {
  // 1 + 2^-15 and 29352417363855.25 end in a 5 just after their 15th digit.
  ASSERT_TRUE(IsTieAt15Digits(1.000030517578125));
  EXPECT_EQ(CStr(1.000030517578125), "1.00003051757813");
  ASSERT_TRUE(IsTieAt15Digits(29352417363855.25));
  EXPECT_EQ(CStr(29352417363855.25), "29352417363855.3");
  EXPECT_EQ(CStr(-29352417363855.25), "-29352417363855.3");
}

TEST(CStrDouble, GivesBackTheDigitsThatValRead) {
  // Texts of up to 15 significant digits read by Val and written by CStr come back as they
  // were written, without trailing zeros.
  std::mt19937_64 random(1234);
  std::uniform_int_distribution<std::int64_t> mantissa(1, 999'999'999'999'999);
  std::uniform_int_distribution<int> places(0, 14);
  for (int i = 0; i < 20000; ++i) {
    std::string digits = std::to_string(mantissa(random));
    const int decimals = std::min<int>(places(random), static_cast<int>(digits.size()) - 1);
    std::string text = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
    std::string fraction = digits.substr(text.size());
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) text += "." + fraction;
    SCOPED_TRACE(text);
    ASSERT_EQ(CStr(Val(text)), text);
  }
}

TEST(CStrDouble, NonFiniteValuesOverflow) {
  for (const double value :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(value);
    EXPECT_TRUE(RaisesError([&] { CStr(value); }, 6, "Overflow"));
  }
}

struct SingleCase {
  float value;
  std::string expected;
};

TEST(CStrSingle, WritesUpTo7SignificantDigits) {
  const float above_5_01 = std::nextafter(5.01f, 10.0f);
  const float below_5_01 = std::nextafter(5.01f, 0.0f);
  const SingleCase cases[] = {
      {5.01f, "5.01"},
      {6.0f, "6"},
      {6.01f, "6.01"},
      {6.02f, "6.02"},
      {10.0f, "10"},
      {5.0f, "5"},
      {above_5_01, "5.010001"},
      {below_5_01, "5.01"},
      {3.14159265f, "3.141593"},
      {3.141593f, "3.141593"},
      {static_cast<float>(M_PI), "3.141593"},
      {12.3456789f, "12.34568"},
      {123.45678901f, "123.4568"},
      {1234.56789012f, "1234.568"},
      {654322.23456f, "654322.3"},
      {0.1f, "0.1"},
      {0.3f, "0.3"},
      {0.5f, "0.5"},
      {0.05f, "0.05"},
      {0.005f, "0.005"},
      {0.0005f, "0.0005"},
      {0.00005f, "0.00005"},
      {0.000005f, "0.000005"},
      {1.5E-6f, "0.0000015"},
      {1.25E-6f, "1.25E-06"},
      {1.2345E-5f, "1.2345E-05"},
      {1000000.0f, "1000000"},
      {9999999.0f, "9999999"},
      {1E7f, "1E+07"},
      {16777216.0f, "1.677722E+07"},
      {1E8f, "1E+08"},
      {1E12f, "1E+12"},
      {1E14f, "1E+14"},
      {999999999999999.0f, "1E+15"},
      {1.2E15f, "1.2E+15"},
      {1.234E16f, "1.234E+16"},
      {-6.02f, "-6.02"},
      {-0.0f, "0"},
  };
  for (const SingleCase& c : cases) {
    char shown[40];
    std::snprintf(shown, sizeof shown, "%.9g", static_cast<double>(c.value));
    SCOPED_TRACE(shown);
    EXPECT_EQ(Delimited(CStr(c.value)), Delimited(c.expected));
  }
}

TEST(CStrSingle, TheStoredTieRoundsAwayFromZero) {
  // 654322.23456 is stored as exactly 654322.25, a tie at the 7th digit.
  ASSERT_EQ(static_cast<double>(654322.23456f), 654322.25);
  EXPECT_EQ(CStr(654322.25f), "654322.3");
  EXPECT_EQ(CStr(-654322.25f), "-654322.3");
  EXPECT_EQ(CStr(0.125f), "0.125");
}

struct CIntCase {
  double value;
  std::int16_t expected;
};

TEST(CInt, RoundsHalfToEven) {
  const CIntCase cases[] = {
      {2.5, 2},         {3.5, 4},         {-2.5, -2},         {-3.5, -4}, {0.5, 0},
      {1.5, 2},         {1.4, 1},         {1.6, 2},           {-1.6, -2}, {32766.5, 32766},
      {32767.4, 32767}, {-32768, -32768}, {-32768.5, -32768}, {0.0, 0},   {2.5000000000000004, 3},
  };
  for (const CIntCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(CInt(c.value), c.expected);
  }
}

TEST(CInt, OutsideTheRangeOverflows) {
  for (const double value :
       {32767.5, 32768.0, -32768.6, -32769.0, 1e300, std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(value);
    EXPECT_TRUE(RaisesError([&] { CInt(value); }, 6, "Overflow"));
  }
}

}  // namespace
}  // namespace vb
