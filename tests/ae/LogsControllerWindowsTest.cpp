// The log file in its Windows form: the profile, drive and temporary folders, backslashes, and the
// debugger output as its console.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "LogsController.h"
#include "TestSupport.h"

using veldrin::ae::Logger;
using veldrin::ae::LoggerInit;
using veldrin::ae::output_debug;
using veldrin::ae::spdlog_log;

namespace {

constexpr const char* kAppId = "com.qrv.veldrintransition";

std::string storedFile() {
    return Logger::instance ? Logger::instance->logFile : "<none>";
}
std::string storedDir() {
    return Logger::instance ? Logger::instance->logDir : "<none>";
}

// Restores the variables that choose the log's folder when the test ends.
class SavedEnvironment {
public:
    SavedEnvironment() {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (const char* value = std::getenv(kNames[i])) {
                values[i] = value;
            }
        }
    }
    ~SavedEnvironment() {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (values[i]) {
                aetest::setEnv(kNames[i], *values[i]);
            } else {
                aetest::unsetEnv(kNames[i]);
            }
        }
    }
    // Copying is forbidden because two copies would each restore the variables when they are
    // destroyed.
    SavedEnvironment(const SavedEnvironment&) = delete;
    SavedEnvironment& operator=(const SavedEnvironment&) = delete;

private:
    static constexpr std::array<const char*, 5> kNames = {"USERPROFILE", "HOMEDRIVE", "HOMEPATH",
                                                          "TMP", "TEMP"};
    // values[i] belongs to kNames[i]; the two arrays are matched by index only.
    std::array<std::optional<std::string>, kNames.size()> values;
};

TEST(LoggerInitWindows, FindsTheBaseFolderInTheProfileTheDriveAndPathOrTheTemporaryFolder) {
    struct Case {
        const char* name;
        // Sets the variables for a home folder `home` (a backslashed path with a drive).
        std::function<void(const std::string& home)> setUp;
    };
    // The order is: USERPROFILE first, then HOMEDRIVE and HOMEPATH together. If only one of those
    // two is set, TMP or TEMP is used. Both temporary variables are set to the home, so either one
    // leads to the same folder.
    const Case cases[] = {
        {"USERPROFILE", [](const std::string& home) { aetest::setEnv("USERPROFILE", home); }},
        {"USERPROFILE with a trailing backslash",
         [](const std::string& home) { aetest::setEnv("USERPROFILE", home + "\\"); }},
        {"HOMEDRIVE and HOMEPATH",
         [](const std::string& home) {
             aetest::unsetEnv("USERPROFILE");
             // The first two characters of the drive-form base are the drive, for example "C:".
             // The rest, starting with "\", is the path.
             aetest::setEnv("HOMEDRIVE", home.substr(0, 2));
             aetest::setEnv("HOMEPATH", home.substr(2));
         }},
        {"HOMEDRIVE alone: the temporary folder",
         [](const std::string& home) {
             aetest::unsetEnv("USERPROFILE");
             // A drive without a path must be ignored. An unusable "Q:" would show up in the
             // stored path if it were used.
             aetest::setEnv("HOMEDRIVE", "Q:");
             aetest::unsetEnv("HOMEPATH");
             aetest::setEnv("TMP", home);
             aetest::setEnv("TEMP", home);
         }},
        {"HOMEPATH alone: the temporary folder",
         [](const std::string& home) {
             aetest::unsetEnv("USERPROFILE");
             aetest::unsetEnv("HOMEDRIVE");
             aetest::setEnv("HOMEPATH", "\\nowhere");
             aetest::setEnv("TMP", home);
             aetest::setEnv("TEMP", home);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SavedEnvironment saved;
        aetest::TempHome home;
        const std::string base = home.path().string();
        // This guard makes the drive split in the cases above meaningful.
        ASSERT_EQ(base.substr(1, 2), ":\\") << base;
        c.setUp(base);

        // The folder-creation line is captured and discarded so it does not leak into other
        // output.
        aetest::captureConsole();
        EXPECT_EQ(LoggerInit(kAppId, "Orbenwick"), "");
        aetest::capturedConsole();
        EXPECT_EQ(storedDir(), base + "\\.orbenwick\\");
        EXPECT_EQ(storedFile(), base + "\\.orbenwick\\com.qrv.veldrintransition.log");

        aetest::captureConsole();
        spdlog_log("here");
        aetest::capturedConsole();
        EXPECT_EQ(aetest::logMessages(home.logFile()).back(), "KVT :: here");
    }
}

TEST(LoggerInitWindows, ABaseEndingInASlashGetsNoBackslash) {
    SavedEnvironment saved;
    aetest::TempHome home;
    // A slash-separated base ending in "/" gets no extra backslash. The parts the logger adds are
    // still joined with backslashes.
    const std::string base = home.path().generic_string() + "/";
    aetest::setEnv("USERPROFILE", base);

    aetest::captureConsole();
    EXPECT_EQ(LoggerInit(kAppId, "Orbenwick"), "");
    aetest::capturedConsole();
    EXPECT_EQ(storedDir(), base + ".orbenwick\\");
    EXPECT_EQ(storedFile(), base + ".orbenwick\\com.qrv.veldrintransition.log");
    EXPECT_TRUE(std::filesystem::is_directory(home.logFile().parent_path()));
}

TEST(LoggerInitWindows, CreatesAMissingFolderAndSaysSoOnTheDebuggerOutputOnly) {
    SavedEnvironment saved;
    aetest::TempHome home;
    const std::string nested = home.path().string() + "\\a\\b";
    aetest::setEnv("USERPROFILE", nested);

    // Standard output is captured only to prove that nothing reaches it.
    testing::internal::CaptureStdout();
    aetest::captureConsole();
    EXPECT_EQ(LoggerInit(kAppId, "Orbenwick"), "");
    const std::string echo = aetest::capturedConsole();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // The folder quoted in the message ends with a backslash, placed right before the closing
    // quote.
    const std::string line =
        "KVT :: Folder \"" + nested + "\\.orbenwick\\\" doesn't exist. Creating...";
    EXPECT_EQ(echo, line + "\n");
    EXPECT_TRUE(std::filesystem::is_directory(nested + "\\.orbenwick"));
    EXPECT_EQ(aetest::logMessages(nested + "\\.orbenwick\\com.qrv.veldrintransition.log"),
              std::vector<std::string>{line});
}

TEST(LoggerInitWindows, DeletesTheLastLoadsFile) {
    SavedEnvironment saved;
    aetest::TempHome home;
    std::filesystem::create_directories(home.logFile().parent_path());
    std::ofstream(home.logFile()) << "line of an earlier session\n";

    aetest::captureConsole();
    ASSERT_EQ(LoggerInit(kAppId, "Orbenwick"), "");
    // The folder already exists, so loading prints nothing and only removes the old file.
    EXPECT_EQ(aetest::capturedConsole(), "");
    EXPECT_FALSE(std::filesystem::exists(home.logFile()));
}

TEST(LoggerInitWindows, AFolderThatCannotBeCreatedIsReportedWithTheLibrarysText) {
    SavedEnvironment saved;
    aetest::TempHome home;
    const std::string notAFolder = home.path().string() + "\\file";
    std::ofstream(notAFolder) << "x";
    aetest::setEnv("USERPROFILE", notAFolder);

    testing::internal::CaptureStderr();
    aetest::captureConsole();
    const std::string result = LoggerInit(kAppId, "Orbenwick");
    const std::string echo = aetest::capturedConsole();
    testing::internal::GetCapturedStderr();

    const std::string prefix = "An error occurred in LoggerInit: ";
    ASSERT_EQ(result.rfind(prefix, 0), 0u) << result;
    EXPECT_GT(result.size(), prefix.size());
    // The same position-tagged form as on other systems, so moving the reporting code in
    // LogsController.cpp changes this text too.
    EXPECT_EQ(echo, "KVT :: ERROR [LogsController.cpp:334:LoggerInit] :: " + result + "\n");
    EXPECT_EQ(storedDir(), notAFolder + "\\.orbenwick\\");
}

TEST(LoggerInitWindows, AFileInTheFoldersPlaceIsLeftAloneAndTheLogCannotOpen) {
    SavedEnvironment saved;
    aetest::TempHome home;
    std::ofstream(home.path() / ".orbenwick") << "not a folder";

    aetest::captureConsole();
    EXPECT_EQ(LoggerInit(kAppId, "Orbenwick"), "");
    EXPECT_EQ(aetest::capturedConsole(), "");
    EXPECT_TRUE(std::filesystem::is_regular_file(home.path() / ".orbenwick"));

    testing::internal::CaptureStderr();
    aetest::captureConsole();
    spdlog_log("after");
    EXPECT_EQ(aetest::capturedConsole(), "KVT :: after\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to open log file.\n");
}

TEST(LoggerInitWindows, AFolderInTheLogsPlaceIsNotDeleted) {
    SavedEnvironment saved;
    aetest::TempHome home;
    // A folder is created at the log file's own path.
    std::filesystem::create_directories(home.logFile());

    aetest::captureConsole();
    EXPECT_EQ(LoggerInit(kAppId, "Orbenwick"), "");
    aetest::capturedConsole();
    // Loading must not remove a folder that stands where the log file belongs.
    EXPECT_TRUE(std::filesystem::is_directory(home.logFile()));
}

// `base` followed by one folder of filler characters, `length` characters in all.
std::string pathOfLength(const std::string& base, std::size_t length) {
    // One character goes to the backslash, so the result is exactly `length` characters long.
    const std::size_t filler = length - base.size() - 1;
    EXPECT_LT(filler, 256u) << "a temporary folder too short or too long for the test";
    return base + "\\" + std::string(filler, 'd');
}

// Like the slash form, this tail counts 41 characters.
constexpr std::size_t kLogPathAfterHome =
    std::char_traits<char>::length("\\.orbenwick\\com.qrv.veldrintransition.log");

// Cut after 259 characters, a longer path names another file: the log must not write that one,
// and keeps its lines on the debugger output. (Windows itself may refuse to create the long
// folder; the set-up's result is not the point here.)
TEST(LoggerInitWindows, APathLongerThan259CharactersWritesNoFileAndTouchesNoOtherOne) {
    struct Case {
        const char* name;
        // The home folder under a temporary folder, and the file its log path's first 259
        // characters name.
        std::function<std::string(const std::string& temp)> home;
        std::function<std::string(const std::string& home)> cutFile;
    };
    // Folders of more than 248 characters cannot be created through the narrow calls, so the
    // user's file has a long name.
    const std::string notes = "the user's own notes.txt";
    // In the second case, the file folder is 234 characters and the user's file 259. The home adds
    // ".d", making 261, and cutting 26 characters from it returns to the folder plus its
    // backslash.
    const Case cases[] = {
        {"a log path of 272 characters",
         [](const std::string& temp) { return pathOfLength(temp, 272 - kLogPathAfterHome); },
         [](const std::string& home) { return home + "\\.orbenwick\\com.qrv.veldrint"; }},
        {"a home beside the user's file of 259 characters",
         [&](const std::string& temp) {
             // 259 - 1 - 24 leaves room for the backslash and the 24-character name of the user's
             // file.
             return pathOfLength(temp, 259 - 1 - notes.size()) + "\\" + notes + ".d";
         },
         [&](const std::string& home) {
             return home.substr(0, home.size() - notes.size() - 2) + notes;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SavedEnvironment saved;
        aetest::TempHome temp;
        const std::string home = c.home(temp.path().string());
        const std::string file = home + "\\.orbenwick\\com.qrv.veldrintransition.log";
        const std::string cutFile = c.cutFile(home);
        ASSERT_EQ(file.substr(0, 259), cutFile);
        // In the first case this creates the log folder under the long home. In the second it
        // creates the folder that holds the user's file.
        std::filesystem::create_directories(std::filesystem::path(cutFile).parent_path());
        // Binary mode keeps the text byte for byte, so the comparison below is exact.
        std::ofstream(cutFile, std::ios::binary) << "the user's own words\n";
        aetest::setEnv("USERPROFILE", home);

        testing::internal::CaptureStderr();
        aetest::captureConsole();
        // The result is not checked. Other echoed lines, such as a folder-creation report, are why
        // the check below searches instead of comparing.
        LoggerInit(kAppId, "Orbenwick");
        spdlog_log("kept on the debugger output");
        const std::string echo = aetest::capturedConsole();
        testing::internal::GetCapturedStderr();

        EXPECT_NE(echo.find("KVT :: kept on the debugger output\n"), std::string::npos) << echo;
        // The over-long path is not stored, so the line could not have gone to a cut file.
        EXPECT_EQ(storedFile(), "");
        EXPECT_EQ(aetest::readFile(cutFile), "the user's own words\n");
    }
}

class LogLinesWindows : public testing::Test {
protected:
    void SetUp() override {
        aetest::captureConsole();
        ASSERT_EQ(LoggerInit(kAppId, "Orbenwick"), "");
        aetest::capturedConsole();
        std::filesystem::remove(home.logFile());
    }

    // `saved` is declared before `home`, so it captures the variables first and restores them
    // after `home` is gone.
    SavedEnvironment saved;
    aetest::TempHome home;
};

TEST_F(LogLinesWindows, EchoOnTheDebuggerOutputNotOnStandardOutput) {
    struct Case {
        std::string message;
        std::string echo;
        std::string fileText; // after the stamp
    };
    const Case cases[] = {
        {"hello", "KVT :: hello\n", "KVT :: hello\n"},
        {"hello\n", "KVT :: hello\n", "KVT :: hello\n"},
        {"two\n\n", "KVT :: two\n\n", "KVT :: two\n\n"},
        {"", "", "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::filesystem::remove(home.logFile());

        testing::internal::CaptureStdout();
        aetest::captureConsole();
        spdlog_log(c.message);
        // The echo goes to the debugger output. The check on standard output below shows that it
        // does not appear there as well.
        EXPECT_EQ(aetest::capturedConsole(), c.echo);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

        // Opened in binary mode: lines end in "\n" alone on Windows too.
        const std::string written = aetest::readFile(home.logFile());
        ASSERT_TRUE(aetest::hasStamp(written)) << written;
        EXPECT_EQ(written.substr(aetest::kStampLength), c.fileText);
    }
}

// Set-up deletes a link in the log's place, but cannot in a log folder of another user; the
// line must not reach the file the link names.
TEST_F(LogLinesWindows, ALinkInTheLogsPlaceIsNotFollowed) {
    const std::string target = home.path().string() + "\\someone else's file";
    std::ofstream(target, std::ios::binary) << "theirs\n";
    const std::string link = home.logFile().string();
    // CreateSymbolicLinkA takes the link first and the target second. The unprivileged flag lets
    // developer mode work without elevation.
    const bool made = CreateSymbolicLinkA(link.c_str(), target.c_str(),
                                          SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
    // The attributes are read back because a call that reports success without leaving a reparse
    // point would make the test meaningless.
    const DWORD attributes = GetFileAttributesA(link.c_str());
    if (!made || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        // Wine makes no links, and Windows only for administrators or in developer mode.
        GTEST_SKIP() << "no symbolic link could be made here";
    }

    testing::internal::CaptureStderr();
    aetest::captureConsole();
    spdlog_log("not there");
    EXPECT_EQ(aetest::capturedConsole(), "KVT :: not there\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to open log file.\n");
    // The target keeps its original text because the write did not follow the link.
    EXPECT_EQ(aetest::readFile(target), "theirs\n");
}

TEST(SpdlogLogWindows, WithoutARecordOnlyEchoes) {
    aetest::TempHome home;
    testing::internal::CaptureStderr();
    aetest::captureConsole();
    spdlog_log("early");
    EXPECT_EQ(aetest::capturedConsole(), "KVT :: early\n");
    // With no record there is no file, so the write fails to open while the echo still happens.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to open log file.\n");
    EXPECT_EQ(storedFile(), "");
}

TEST(OutputDebugWindows, WritesToTheDebuggerOutputEndingInOneNewline) {
    struct Case {
        const char* text;
        const char* console;
    };
    const Case cases[] = {{"Log failed: x", "Log failed: x\n"}, {"done\n", "done\n"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ostringstream stream;
        stream << c.text;
        testing::internal::CaptureStdout();
        aetest::captureConsole();
        output_debug(stream);
        EXPECT_EQ(aetest::capturedConsole(), c.console);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

TEST(SourceFileNameWindows, KeepsWhatFollowsTheLastBackslashOrSlash) {
    // Native compilers give backslashed paths, cross compilers slashed ones.
    EXPECT_EQ(veldrin::ae::sourceFileName("C:\\src\\ae\\LogsController.cpp"), "LogsController.cpp");
    EXPECT_EQ(veldrin::ae::sourceFileName("/src/ae/LogsController.cpp"), "LogsController.cpp");
    // The name is cut after whichever separator comes last, whether "\" or "/", so mixed paths
    // work too.
    EXPECT_EQ(veldrin::ae::sourceFileName("C:\\src/ae\\Mixed.cpp"), "Mixed.cpp");
    EXPECT_EQ(veldrin::ae::sourceFileName("Plain.cpp"), "Plain.cpp");
}

} // namespace
