// A test that leaves one of its temporary folders behind fails, and so does the run: each faulty
// test runs in a fresh process of this test binary, with a temporary folder of its own.
#include "support/TestSupport.h"

#include "tovak/FilePlacement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const child_variable = "VELMORA_LEFT_FOLDERS_CHILD";

// Writes its file when the program's static objects go, after the tests' main has ended.
struct LateWriter {
    std::string path;
    ~LateWriter()
    {
        if (path.empty())
            return;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "late";
    }
} late_writer;

struct ChildRun {
    int code = -1;
    std::string results;           // the child's XML report
    std::vector<std::string> left; // what its temporary folder still holds
};

ChildRun run_child(const std::string& test)
{
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir.file("tmp"));
    ChildRun run;
    run.code = testsupport::run_program(
        "/proc/self/exe", {"--gtest_filter=LeftFolders." + test, "--gtest_output=xml:" + dir.file("results.xml")},
        {std::string(child_variable) + "=1", "TMPDIR=" + dir.file("tmp")});
    run.results = testsupport::read_file(dir.file("results.xml"));
    run.left = testsupport::list_folder(dir.file("tmp"));
    return run;
}

} // namespace

// An object that saves when it goes, destroyed after the folder: its write, queued for the
// background writer, is waited for and found once the test has ended, and the folder goes again.
TEST(LeftFolders, AWriteAfterTheFoldersEndFailsTheTest)
{
    if (std::getenv(child_variable)) {
        std::string path;
        {
            testsupport::TempDir dir;
            path = dir.file("profile/user.dat");
        }
        tovak::create_parent_folders(path);
        tovak::AtomicWriteOptions options;
        options.in_background = true;
        tovak::write_file_atomically(path, std::string_view("late"), options);
        return;
    }
    const ChildRun run = run_child("AWriteAfterTheFoldersEndFailsTheTest");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.results.find("made by LeftFolders.AWriteAfterTheFoldersEndFailsTheTest) was written into after its "
                               "end: profile/user.dat"),
              std::string::npos)
        << run.results;
    EXPECT_EQ(run.left, std::vector<std::string>{});
}

// A static object that writes into a test's folder after the tests have all passed fails the program.
TEST(LeftFolders, AWriteByAStaticObjectAtTheEndFailsTheProgram)
{
    if (std::getenv(child_variable)) {
        testsupport::TempDir dir;
        late_writer.path = dir.file("config/options.xml");
        return;
    }
    const ChildRun run = run_child("AWriteByAStaticObjectAtTheEndFailsTheProgram");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.results.find("failures=\"0\""), std::string::npos) << run.results;
    EXPECT_EQ(run.left, std::vector<std::string>{});
}
