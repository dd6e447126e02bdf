// The log file: where it goes, how its lines and console echoes look, and how it fails.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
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

// Both spellings of HOME must give exactly one "/" before ".orbenwick/", so the stored folder
// never holds a doubled separator.
TEST(LoggerInit, BuildsThePathUnderHomeWithOrWithoutATrailingSeparator) {
    for (const std::string separator : {"", "/"}) {
        SCOPED_TRACE("HOME ends in '" + separator + "'");
        aetest::TempHome home;
        // This overrides the HOME that TempHome prepared, so the expectations below hold only if
        // LoggerInit reads HOME at the moment it is called.
        setenv("HOME", (home.path().string() + separator).c_str(), 1);

        // An empty result is how LoggerInit reports success, and every later check relies on it.
        EXPECT_EQ(LoggerInit(kAppId, "Orbenwick"), "");
        EXPECT_EQ(storedDir(), home.path().string() + "/.orbenwick/");
        EXPECT_EQ(storedFile(), home.logFile().string());
    }
}

TEST(LoggerInit, NamesTheFolderAfterTheMakersLettersAndDigitsInLowerCase) {
    struct Case {
        const char* maker;
        const char* folder;
    };
    // The folder name keeps letters and digits in lower case and drops everything else: "Or-ben
    // Wick 2!" becomes ".orbenwick2", and "  " keeps nothing, leaving the bare ".".
    const Case cases[] = {
        {"Orbenwick", ".orbenwick"},
        {"Or-ben Wick 2!", ".orbenwick2"},
        {"  ", "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maker);
        aetest::TempHome home;
        EXPECT_EQ(LoggerInit("com.qrv.veldrin", c.maker), "");
        EXPECT_EQ(storedDir(), home.path().string() + "/" + c.folder + "/");
        EXPECT_EQ(storedFile(), (home.path() / c.folder / "com.qrv.veldrin.log").string());
    }
}

TEST(LoggerInit, CreatesAMissingFolderWithItsParentsAndSaysSoFirst) {
    aetest::TempHome home;
    // Neither "a" nor "b" exists yet, so LoggerInit has to create three levels of folders, not
    // only the last one.
    const auto nested = home.path() / "a" / "b";
    setenv("HOME", nested.c_str(), 1);

    testing::internal::CaptureStdout();
    EXPECT_EQ(LoggerInit(kAppId, "Orbenwick"), "");
    const std::string echo = testing::internal::GetCapturedStdout();

    const std::string folder = (nested / ".orbenwick").string() + "/";
    const std::string line = "KVT :: Folder \"" + folder + "\" doesn't exist. Creating...";
    EXPECT_TRUE(std::filesystem::is_directory(nested / ".orbenwick"));
    // The folder line is echoed once and is also the only message in the new log. LoggerInit
    // therefore opens the file after making the folder and writes that line into it.
    EXPECT_EQ(echo, line + "\n");
    const auto messages =
        aetest::logMessages(nested / ".orbenwick" / (std::string(kAppId) + ".log"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], line);
}

TEST(LoggerInit, AnExistingFolderGivesNoFolderLine) {
    aetest::TempHome home;
    // The folder exists but the file does not, so LoggerInit prints nothing. The final check shows
    // that LoggerInit alone never creates the log file; the first spdlog_log call does.
    std::filesystem::create_directories(home.logFile().parent_path());

    testing::internal::CaptureStdout();
    EXPECT_EQ(LoggerInit(kAppId, "Orbenwick"), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(std::filesystem::exists(home.logFile()));
}

TEST(LoggerInit, AFileInTheFoldersPlaceIsLeftAloneAndTheLogCannotOpen) {
    aetest::TempHome home;
    // A regular file is put where the folder belongs.
    std::ofstream(home.path() / ".orbenwick") << "not a folder";

    testing::internal::CaptureStdout();
    // Initialisation still succeeds silently and leaves that file untouched. The failure only
    // shows when a line is written, as the checks below expect.
    EXPECT_EQ(LoggerInit(kAppId, "Orbenwick"), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(std::filesystem::is_regular_file(home.path() / ".orbenwick"));

    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    spdlog_log("after");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "KVT :: after\n");
    // The line is still echoed with its prefix, and the failed open is reported on standard error
    // instead of being written.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to open log file.\n");
}

TEST(LoggerInit, StartsEveryLoadWithAFreshFile) {
    aetest::TempHome home;
    std::filesystem::create_directories(home.logFile().parent_path());
    // This stands in for a previous session's log. LoggerInit must remove it, so the first line
    // after loading starts a new file.
    std::ofstream(home.logFile()) << "line of an earlier session\n";

    ASSERT_EQ(LoggerInit(kAppId, "Orbenwick"), "");
    EXPECT_FALSE(std::filesystem::exists(home.logFile()));
    testing::internal::CaptureStdout();
    spdlog_log("fresh");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(aetest::logMessages(home.logFile()), std::vector<std::string>{"KVT :: fresh"});
}

TEST(LoggerInit, WithoutHomeReportsItAndKeepsThePathsEmpty) {
    for (const bool unset : {true, false}) {
        SCOPED_TRACE(unset ? "HOME unset" : "HOME empty");
        aetest::TempHome home;
        // An unset HOME and an empty HOME must be handled the same way.
        if (unset) {
            unsetenv("HOME");
        } else {
            setenv("HOME", "", 1);
        }

        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        // The returned error text is exactly the message in the echoed ERROR line.
        EXPECT_EQ(LoggerInit(kAppId, "Orbenwick"), "Failed to get HOME environment variable.");
        // The bracketed tag records where in LogsController.cpp the report is made, so moving that
        // reporting code changes this expected text. The report goes through the same logging
        // call, which has no file to open and so also prints the open failure on standard error.
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "KVT :: ERROR [LogsController.cpp:304:LoggerInit] :: Failed to get HOME "
                  "environment variable.\n");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to open log file.\n");
        // Both stored paths stay empty rather than keeping a previous test's values.
        EXPECT_EQ(storedFile(), "");
        EXPECT_EQ(storedDir(), "");
    }
}

TEST(LoggerInit, AFolderThatCannotBeCreatedIsReportedWithTheLibrarysText) {
    aetest::TempHome home;
    // HOME is a regular file here, so creating "<HOME>/.orbenwick" must fail inside the filesystem
    // library.
    const auto notAFolder = home.path() / "file";
    std::ofstream(notAFolder) << "x";
    setenv("HOME", notAFolder.c_str(), 1);

    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const std::string result = LoggerInit(kAppId, "Orbenwick");
    const std::string echo = testing::internal::GetCapturedStdout();
    // The standard-error text is drained without being checked.
    testing::internal::GetCapturedStderr();

    const std::string prefix = "An error occurred in LoggerInit: ";
    // `rfind(prefix, 0) == 0` is a starts-with test. Only the prefix is fixed, because the
    // library's message after it differs between implementations.
    ASSERT_EQ(result.rfind(prefix, 0), 0u) << result;
    EXPECT_GT(result.size(), prefix.size());
    // The same position-tagged ERROR form as above, carrying the full returned text.
    EXPECT_EQ(echo, "KVT :: ERROR [LogsController.cpp:334:LoggerInit] :: " + result + "\n");
    // The paths were stored before the failure and stay.
    EXPECT_EQ(storedDir(), notAFolder.string() + "/.orbenwick/");
}

// `base` followed by one folder of filler characters, `length` characters in all.
std::filesystem::path pathOfLength(const std::filesystem::path& base, std::size_t length) {
    // One character goes to the separator. For example, a 20-character base and a length of 40
    // give 19 filler characters: 20 + 1 + 19 = 40.
    const std::size_t filler = length - base.string().size() - 1;
    // If the base is longer than `length`, the unsigned subtraction wraps to a huge value. This
    // check then fails instead of building a name longer than a folder name may be.
    EXPECT_LT(filler, 256u) << "a temporary folder too short or too long for the test";
    return base / std::string(filler, 'd');
}

// This tail is 41 characters long, so a 259-character log path needs a home of 218 characters.
constexpr std::size_t kLogPathAfterHome =
    std::char_traits<char>::length("/.orbenwick/com.qrv.veldrintransition.log");

// 259 characters is the longest accepted path: it must be stored unchanged and the line written to
// it.
TEST(LoggerInit, KeepsAFileOf259CharactersWhole) {
    aetest::TempHome home;
    const auto longHome = pathOfLength(home.path(), 259 - kLogPathAfterHome);
    setenv("HOME", longHome.c_str(), 1);
    const auto file = longHome / ".orbenwick" / (std::string(kAppId) + ".log");
    ASSERT_EQ(file.string().size(), 259u);

    testing::internal::CaptureStdout();
    EXPECT_EQ(LoggerInit(kAppId, "Orbenwick"), "");
    spdlog_log("whole");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(storedFile(), file.string());
    EXPECT_EQ(aetest::logMessages(file).back(), "KVT :: whole");
}

// Cut after 259 characters, a longer path names another file: the log must neither write nor
// delete that one, and keeps its lines on the console.
TEST(LoggerInit, APathLongerThan259CharactersWritesNoFileAndTouchesNoOtherOne) {
    struct Case {
        const char* name;
        // The home folder under a temporary folder, and the file its log path's first 259
        // characters name.
        std::function<std::filesystem::path(const std::filesystem::path& temp)> home;
        std::function<std::filesystem::path(const std::filesystem::path& home)> cutFile;
    };
    // With 272 characters, the home is 231 long and its folder ends at character 243. The first
    // 259 characters then stop 16 characters into the file name, at "com.qrv.veldrint".
    const Case cases[] = {
        {"a log path of 272 characters",
         [](const std::filesystem::path& temp) {
             return pathOfLength(temp, 272 - kLogPathAfterHome);
         },
         [](const std::filesystem::path& home) {
             return home / ".orbenwick" / "com.qrv.veldrint";
         }},
        {"a home beside the user's notes.txt of 259 characters",
         [](const std::filesystem::path& temp) {
             // The sibling "notes.txt" sits in a 249-character folder, making it exactly 259
             // characters. The home is that name plus ".d", so the log path's first 259 characters
             // are exactly the user's file.
             return pathOfLength(temp, 259 - std::strlen("/notes.txt")) / "notes.txt.d";
         },
         [](const std::filesystem::path& home) { return home.parent_path() / "notes.txt"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        aetest::TempHome temp;
        const auto home = c.home(temp.path());
        const auto folder = home / ".orbenwick";
        const auto file = folder / (std::string(kAppId) + ".log");
        const auto cutFile = c.cutFile(home);
        // This proves the arithmetic above, so a wrong case fails here rather than passing for the
        // wrong reason.
        ASSERT_EQ(file.string().substr(0, 259), cutFile.string());
        std::filesystem::create_directories(folder);
        // Both files exist before loading: the full-length log from an earlier session, and the
        // user's file that a cut path would hit.
        std::ofstream(file) << "line of an earlier session\n";
        std::ofstream(cutFile) << "the user's own words\n";
        setenv("HOME", home.c_str(), 1);

        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_EQ(LoggerInit(kAppId, "Orbenwick"), "");
        spdlog_log("kept on the console");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "KVT :: kept on the console\n");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to open log file.\n");

        // A path over 259 characters is never stored, so later writes fail to open and only echo.
        EXPECT_EQ(storedFile(), "");
        const std::string folderPath = folder.string() + "/";
        // The folder path with its trailing "/" is kept only while it fits in 259 characters. It
        // is 243 in the first case and kept; in the second it is longer and becomes empty.
        EXPECT_EQ(storedDir(), folderPath.size() <= 259 ? folderPath : "");
        // The earlier session's full-length log is gone, while the user's file keeps its exact
        // text.
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(aetest::readFile(cutFile), "the user's own words\n");
    }
}

TEST(LoggerInit, DeletesAFileOrALinkInTheLogsPlaceButNeverAFolder) {
    struct Case {
        const char* name;
        // Puts something at the log's path; `outside` is a folder beside the log's.
        std::function<void(const std::filesystem::path& log, const std::filesystem::path& outside)>
            place;
        bool deleted;
    };
    // Every kind of link is removed as the link itself, whatever it points at. Only a real folder
    // stays.
    const Case cases[] = {
        {"a file",
         [](const std::filesystem::path& log, const std::filesystem::path&) {
             std::ofstream(log) << "old";
         },
         true},
        {"a link to a file",
         [](const std::filesystem::path& log, const std::filesystem::path& outside) {
             std::ofstream(outside / "target") << "kept";
             std::filesystem::create_symlink(outside / "target", log);
         },
         true},
        {"a link to a folder",
         [](const std::filesystem::path& log, const std::filesystem::path& outside) {
             std::filesystem::create_symlink(outside, log);
         },
         true},
        {"a link to nothing",
         [](const std::filesystem::path& log, const std::filesystem::path& outside) {
             std::filesystem::create_symlink(outside / "missing", log);
         },
         true},
        {"an empty folder",
         [](const std::filesystem::path& log, const std::filesystem::path&) {
             std::filesystem::create_directory(log);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        aetest::TempHome home;
        const auto outside = home.path() / "outside";
        std::filesystem::create_directories(outside);
        std::filesystem::create_directories(home.logFile().parent_path());
        c.place(home.logFile(), outside);

        testing::internal::CaptureStdout();
        EXPECT_EQ(LoggerInit(kAppId, "Orbenwick"), "");
        testing::internal::GetCapturedStdout();

        // symlink_status looks at the entry itself without following it, so a remaining link, even
        // a dangling one, would still count as existing.
        const auto status = std::filesystem::symlink_status(home.logFile());
        if (c.deleted) {
            EXPECT_FALSE(std::filesystem::exists(status));
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(status));
        }
        // What a link named is never touched.
        EXPECT_TRUE(std::filesystem::is_directory(outside));
        // The target file exists only in the link-to-a-file case. Where it exists, its text must
        // be unchanged.
        if (std::filesystem::exists(outside / "target")) {
            EXPECT_EQ(aetest::readFile(outside / "target"), "kept");
        }
    }
}

// The `home` member is built before SetUp runs, so LoggerInit already sees the temporary HOME.
class LogLines : public testing::Test {
protected:
    void SetUp() override {
        testing::internal::CaptureStdout();
        ASSERT_EQ(LoggerInit(kAppId, "Orbenwick"), "");
        testing::internal::GetCapturedStdout();
        // Start from an empty log: without the line about the new folder.
        std::filesystem::remove(home.logFile());
    }

    aetest::TempHome home;
};

// Exactly one newline is added, and only when the message does not already end in one. "two\n\n"
// keeps both of its newlines. An empty message echoes nothing, but the file still gets a stamp and
// a newline.
TEST_F(LogLines, WriteTheStampThePrefixAndExactlyOneNewline) {
    struct Case {
        std::string message;
        std::string echo;
        std::string fileText; // after the stamp
    };
    const Case cases[] = {
        {"hello", "KVT :: hello\n", "KVT :: hello\n"},
        {"hello\n", "KVT :: hello\n", "KVT :: hello\n"},
        {"two\n\n", "KVT :: two\n\n", "KVT :: two\n\n"},
        {"first\nsecond", "KVT :: first\nsecond\n", "KVT :: first\nsecond\n"},
        {"", "", "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case starts without a file, so the text read back is that case's single line.
        std::filesystem::remove(home.logFile());

        testing::internal::CaptureStdout();
        spdlog_log(c.message);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.echo);

        const std::string written = aetest::readFile(home.logFile());
        ASSERT_TRUE(aetest::hasStamp(written)) << written;
        // What follows the fixed-length stamp is compared, because the stamp itself changes from
        // run to run.
        EXPECT_EQ(written.substr(aetest::kStampLength), c.fileText);
    }
}

TEST_F(LogLines, TheStreamFormWritesTheStreamsWholeText) {
    std::stringstream stream;
    stream << "value " << 42;
    testing::internal::CaptureStdout();
    // The stream is moved in, and its whole accumulated text is logged as one line.
    spdlog_log(std::move(stream));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "KVT :: value 42\n");
    EXPECT_EQ(aetest::logMessages(home.logFile()), std::vector<std::string>{"KVT :: value 42"});
}

TEST_F(LogLines, AppendLineAfterLine) {
    testing::internal::CaptureStdout();
    spdlog_log("one");
    spdlog_log("two");
    testing::internal::GetCapturedStdout();
    // Lines are appended in call order. The file is not truncated between calls; that happens only
    // in LoggerInit.
    EXPECT_EQ(aetest::logMessages(home.logFile()),
              (std::vector<std::string>{"KVT :: one", "KVT :: two"}));
}

// Set-up deletes a link in the log's place, but cannot in a log folder of another user (say,
// under a shared HOME); the line must not reach the file the link names.
TEST_F(LogLines, ALinkInTheLogsPlaceIsNotFollowed) {
    struct Case {
        const char* name;
        bool targetExists;
    };
    const Case cases[] = {{"a link to a file", true}, {"a link to a missing file", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = home.path() / "someone else's file";
        // This removes what the previous case left, so "a link to a missing file" really has no
        // target.
        std::filesystem::remove(target);
        if (c.targetExists) {
            std::ofstream(target) << "theirs\n";
        }
        std::filesystem::remove(home.logFile());
        // The link is made after LoggerInit ran, so the deletion at load cannot catch it. Only the
        // write step stands between the line and the target.
        std::filesystem::create_symlink(target, home.logFile());

        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        spdlog_log("not there");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "KVT :: not there\n");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to open log file.\n");

        // The failed write leaves the link in place and does not create the missing target.
        EXPECT_TRUE(std::filesystem::is_symlink(home.logFile()));
        EXPECT_EQ(std::filesystem::exists(target), c.targetExists);
        if (c.targetExists) {
            EXPECT_EQ(aetest::readFile(target), "theirs\n");
        }
    }
}

TEST_F(LogLines, ARemovedFolderCostsTheFileLineButNotTheEcho) {
    // The folder is removed after set-up, so the next write has nowhere to open its file.
    std::filesystem::remove_all(home.logFile().parent_path());
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    spdlog_log("lost");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "KVT :: lost\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to open log file.\n");
}

// No LoggerInit runs in this test.
TEST(SpdlogLog, WithoutARecordCreatesAnEmptyOneAndOnlyEchoes) {
    aetest::TempHome home;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    spdlog_log("early");
    // The empty message echoes nothing but still tries to open the file, which gives the second
    // failure line.
    spdlog_log("");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "KVT :: early\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Failed to open log file.\nFailed to open log file.\n");
    // spdlog_log has created the record with empty paths. This is the state in which every write
    // only echoes.
    ASSERT_TRUE(Logger::instance);
    EXPECT_EQ(storedFile(), "");
    EXPECT_EQ(storedDir(), "");
}

TEST(OutputDebug, EndsTheTextWithOneNewline) {
    struct Case {
        const char* text;
        const char* console;
    };
    // output_debug adds a newline only when one is missing, and leaves empty text empty.
    const Case cases[] = {{"Log failed: x", "Log failed: x\n"}, {"done\n", "done\n"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ostringstream stream;
        stream << c.text;
        testing::internal::CaptureStdout();
        output_debug(stream);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console);
    }
}

TEST(SourceFileName, KeepsWhatFollowsTheLastSlash) {
    EXPECT_EQ(veldrin::ae::sourceFileName("/a/b/ZezadidArerozavaz.cpp"), "ZezadidArerozavaz.cpp");
    EXPECT_EQ(veldrin::ae::sourceFileName("LogsController.cpp"), "LogsController.cpp");
    // errorStream starts the stream with "ERROR [name:number:function] :: ". The name is reduced
    // the same way sourceFileName reduces it.
    std::stringstream stream = veldrin::ae::errorStream("/x/y/File.cpp", 12, "Fn");
    stream << "text";
    EXPECT_EQ(stream.str(), "ERROR [File.cpp:12:Fn] :: text");
}

} // namespace
