#pragma once

// A small test runner for the plain Win32 units, which are built without Qt.
// Each program prints one line per test and a last line "N passed, N failed".

#include <cstdio>
#include <string>
#include <vector>

namespace Check {

struct Failure
{
    std::string where;
    std::string what;
};

struct Test
{
    const char *name;
    void (*run)();
};

inline std::vector<Test> &tests()
{
    static std::vector<Test> all;
    return all;
}

struct Registration
{
    Registration(const char *name, void (*run)()) { tests().push_back({name, run}); }
};

std::string toUtf8(const std::wstring &text);

inline std::string shown(const std::string &value) { return '"' + value + '"'; }
inline std::string shown(const std::wstring &value) { return '"' + toUtf8(value) + '"'; }
inline std::string shown(const char *value) { return shown(std::string(value)); }
inline std::string shown(const wchar_t *value) { return shown(std::wstring(value)); }
inline std::string shown(bool value) { return value ? "true" : "false"; }
template <typename T> std::string shown(const T &value) { return std::to_string(value); }

[[noreturn]] inline void fail(const char *file, int line, const std::string &what)
{
    throw Failure{std::string(file) + ':' + std::to_string(line), what};
}

inline int runAll(const char *program)
{
    int passed = 0;
    int failed = 0;
    for (const Test &test : tests()) {
        try {
            test.run();
            ++passed;
            std::printf("PASS   %s: %s\n", program, test.name);
        } catch (const Failure &failure) {
            ++failed;
            std::printf("FAIL!  %s: %s\n   at %s: %s\n", program, test.name, failure.where.c_str(),
                        failure.what.c_str());
        }
        std::fflush(stdout);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

} // namespace Check

#define CHECK_CONCAT2(a, b) a##b
#define CHECK_CONCAT(a, b) CHECK_CONCAT2(a, b)

#define TEST(name)                                                                                                     \
    static void name();                                                                                                \
    static const Check::Registration CHECK_CONCAT(registration_, name)(#name, name);                                   \
    static void name()

#define CHECK(condition)                                                                                               \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            Check::fail(__FILE__, __LINE__, "not true: " #condition);                                                  \
    } while (false)

#define CHECK_EQ(actual, expected)                                                                                     \
    do {                                                                                                               \
        const auto &checkActual = (actual);                                                                            \
        const auto &checkExpected = (expected);                                                                        \
        if (!(checkActual == checkExpected))                                                                           \
            Check::fail(__FILE__, __LINE__,                                                                            \
                        #actual " is " + Check::shown(checkActual) + ", expected " + Check::shown(checkExpected));     \
    } while (false)

#define TEST_MAIN(program)                                                                                             \
    int main() { return Check::runAll(program); }
