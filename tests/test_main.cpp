// The main of every GoogleTest program of the project (cmake/Testing.cmake links it in place of
// gtest_main). GoogleTest ends a run in which cases skipped with exit code 0, and ctest would count
// the program as passed: a test that could not judge (no fixtures, no display, no effect compiler)
// would read as one that did. So a program that skipped any case and failed none exits with
// kSkipExitCode, which its ctest registration maps to "skipped", after one line per skipped case
// with the reason. A program with a failed case exits 1 whatever it skipped: a skip never hides a
// failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// SKIP_RETURN_CODE in cmake/Testing.cmake (77, the automake convention the shell tests follow too).
constexpr int kSkipExitCode = 77;

// Collects "Suite.Case: reason" for every skipped case. A skip in SetUpTestSuite reaches the
// suite's cases with an empty message, so they inherit the last reason given.
class SkipNotes : public ::testing::EmptyTestEventListener {
public:
    void OnTestPartResult(const ::testing::TestPartResult& part) override {
        if (part.skipped() && part.message() && *part.message()) reason_ = part.message();
    }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        if (!test.result()->Skipped()) return;
        std::string reason;
        for (int i = 0; i < test.result()->total_part_count(); ++i) {
            const ::testing::TestPartResult& part = test.result()->GetTestPartResult(i);
            if (part.skipped() && part.message() && *part.message()) reason = part.message();
        }
        if (reason.empty()) reason = reason_;
        lines_.push_back(std::string(test.test_suite_name()) + "." + test.name() + ": " + reason);
    }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::string reason_;
    std::vector<std::string> lines_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    SkipNotes* notes = new SkipNotes;  // the listener list owns and frees it
    ::testing::UnitTest::GetInstance()->listeners().Append(notes);
    int result = RUN_ALL_TESTS();
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (result != 0 || run.skipped_test_count() == 0) return result;
    std::printf("skipped %d of %d case(s), none failed:\n", run.skipped_test_count(), run.test_to_run_count());
    for (const std::string& line : notes->Lines()) {
        // One line each, as tools/test.sh lists them: a reason's own line breaks are joined.
        std::string flat = line;
        for (char& c : flat) {
            if (c == '\n' || c == '\r') c = ' ';
        }
        std::printf("skipped: %s\n", flat.c_str());
    }
    std::fflush(stdout);
    return kSkipExitCode;
}
