// The user's interface language from the locale variables (POSIX: Windows
// takes the user's default interface language instead).

#include "platform/UserLanguage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

namespace
{

// The order of the variables here matches LanguageCase::values and m_saved.
constexpr std::array<const char*, 3> LocaleVariables{"LC_ALL", "LC_MESSAGES", "LANG"};

struct LanguageCase
{
    const char* name;
    // LC_ALL, LC_MESSAGES and LANG; null: not set.
    std::array<const char*, 3> values;
    const char* expected;
};

class UserLanguageTest : public ::testing::TestWithParam<LanguageCase>
{
protected:
    // Both the value and the absence of each variable are saved, so TearDown can restore the
    // environment exactly, unsetting any that were not set.
    void SetUp() override
    {
        for (std::size_t i = 0; i < LocaleVariables.size(); ++i)
        {
            const char* value = std::getenv(LocaleVariables[i]);
            m_saved[i] = value ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    void TearDown() override
    {
        for (std::size_t i = 0; i < LocaleVariables.size(); ++i)
        {
            set(LocaleVariables[i], m_saved[i] ? m_saved[i]->c_str() : nullptr);
        }
    }
    // A null value unsets the variable; otherwise an existing value is overwritten.
    static void set(const char* name, const char* value)
    {
        if (value)
        {
            ::setenv(name, value, 1);
        }
        else
        {
            ::unsetenv(name);
        }
    }

    std::array<std::optional<std::string>, 3> m_saved;
};

} // namespace

TEST_P(UserLanguageTest, FirstSetVariableNamesTheLanguage)
{
    const LanguageCase& c = GetParam();
    // All three variables are set or unset on each run, so nothing inherited from the environment
    // reaches the result.
    for (std::size_t i = 0; i < LocaleVariables.size(); ++i)
    {
        set(LocaleVariables[i], c.values[i]);
    }
    EXPECT_EQ(Platform::UserLanguage::code(), c.expected);
}

// The first non-empty variable among LC_ALL, LC_MESSAGES and LANG decides. Its language code is
// the part before "_", "." or "@", in lower case, so "ES@euro" gives "es". A "C" or "POSIX" locale
// there gives an empty code even when a later variable names a language.
INSTANTIATE_TEST_SUITE_P(
    Locales, UserLanguageTest,
    ::testing::Values(LanguageCase{"NoneSet", {nullptr, nullptr, nullptr}, ""},
                      LanguageCase{"LangAlone", {nullptr, nullptr, "fr_FR.UTF-8"}, "fr"},
                      LanguageCase{"MessagesBeforeLang", {nullptr, "de_DE", "fr_FR"}, "de"},
                      LanguageCase{"AllBeforeTheOthers", {"ja_JP.eucJP", "de_DE", "fr_FR"}, "ja"},
                      LanguageCase{"EmptyCountsAsUnset", {"", "", "it_IT"}, "it"},
                      LanguageCase{"ModifierAndCase", {"ES@euro", nullptr, nullptr}, "es"},
                      LanguageCase{"CodeWithoutCountry", {nullptr, nullptr, "pt"}, "pt"},
                      LanguageCase{"PortableLocaleNamesNone", {"C.UTF-8", nullptr, "fr_FR"}, ""},
                      LanguageCase{"PosixNamesNone", {nullptr, nullptr, "POSIX"}, ""}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });
