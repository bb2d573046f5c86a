/*
 * Checks how USystem starts other programs: each path, URL or document reaches the started program
 * as one whole argument, whatever shell characters it holds. HostTest::LaunchRecorder captures the
 * argument lists instead of starting anything, so a test compares them with the lists it expects.
 * Constructed with false, the recorder makes each recorded start fail. The last tests use no
 * recorder and start real processes. Refused input must leave the recorder empty.
 */
#include "USystem.hpp"

#include "HostTest/Launcher.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Launches = std::vector<std::vector<std::string>>;

// Texts that a shell would split, expand or run.
const char* const HostileTexts[] = {
    "a b\tc",  "quote\"d 'single'",       "$(touch /tmp/olv-pwned)",   "`id`", "x; rm -rf ~", "x && y || z & w",
    "a|b>c<d", "$HOME ${PATH} ~ * ? [a]", "back\\slash # comment ! %",
};

}  // namespace

TEST (Launcher, ShellMetacharactersStayOneArgument)
{
    HostTest::LaunchRecorder recorder;
    for (const char* text : HostileTexts) {
        // Clearing before each text lets the comparison below cover only this text's five
        // launches.
        recorder.Clear ();
        const std::string file = std::string ("/tmp/my project/") + text + ".pln";
        const std::string application = std::string ("/opt/app ") + text + "/bin/app";
        const std::string url = std::string ("https://example.com/p?q=") + text;
        const std::string document = std::string ("/tmp/doc ") + text + ".pdf";

        EXPECT_EQ (USystem::OpenFileNewArchicad (application.c_str (), file.c_str ()), 0) << text;
        EXPECT_TRUE (USystem::OpenURL (url.c_str ())) << text;
        EXPECT_TRUE (USystem::OpenPDF (document.c_str ())) << text;
        EXPECT_TRUE (USystem::RunProgram (document.c_str (), true)) << text;
        EXPECT_TRUE (USystem::PlaySoundFile (document.c_str ())) << text;

        // The expected argument lists, in call order: the application gets the file; URLs and PDFs
        // go through xdg-open; RunProgram starts the document itself; sounds go through paplay.
        const Launches expected = {
            {application, file}, {"xdg-open", url}, {"xdg-open", document}, {document}, {"paplay", document},
        };
        EXPECT_EQ (recorder.GetLaunches (), expected) << text;
    }
}

TEST (Launcher, RefusedTextsStartNothing)
{
    HostTest::LaunchRecorder recorder;
    const char* const refusedURLs[] = {
        "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/", "example.com", "-h", "",
        "/usr/bin/xterm",     "httpx://example.com"};
    for (const char* url : refusedURLs)
        EXPECT_FALSE (USystem::OpenURL (url)) << url;
    EXPECT_FALSE (USystem::OpenURL (nullptr));

    // Over-long texts are refused, not cut.
    const std::string longURL = "https://example.com/" + std::string (USystem::MaxURLLength, 'a');
    EXPECT_FALSE (USystem::OpenURL (longURL.c_str ()));
    const std::string longPath = "/" + std::string (USystem::MaxOpenFileTexts, 'p');
    EXPECT_EQ (USystem::OpenFileNewArchicad ("/opt/app", longPath.c_str ()), -1);
    const std::string longDocument = "/" + std::string (USystem::MaxDocumentPath, 'd');
    EXPECT_FALSE (USystem::OpenPDF (longDocument.c_str ()));
    EXPECT_FALSE (USystem::PlaySoundFile (longDocument.c_str ()));
    EXPECT_EQ (USystem::Execute (longDocument.c_str (), nullptr, 0, true), -1);

    // None of the refused calls above may have reached the recorder.
    EXPECT_TRUE (recorder.GetLaunches ().empty ());

    // Upper-case schemes are URLs as well.
    EXPECT_TRUE (USystem::OpenURL ("HTTP://example.com/"));
    // Only the upper-case URL was started, so the scheme check ignores case.
    EXPECT_EQ (recorder.GetLaunches ().size (), 1u);
}

TEST (Launcher, OptionLikePathsAndFailedLaunches)
{
    HostTest::LaunchRecorder recorder (false);
    // A failed start is reported to the caller.
    EXPECT_EQ (USystem::OpenFileNewArchicad ("/opt/app", "-new.pln"), -1);
    EXPECT_FALSE (USystem::OpenPDF ("--help"));
    EXPECT_FALSE (USystem::OpenURL ("https://example.com/"));
    // A path that begins with "-" reaches the program as a path, not as an option.
    const Launches expected = {
        {"/opt/app", "./-new.pln"},
        {"xdg-open", "./--help"},
        {"xdg-open", "https://example.com/"},
    };
    EXPECT_EQ (recorder.GetLaunches (), expected);
}

TEST (Launcher, WideSoundPathBecomesUTF8)
{
    HostTest::LaunchRecorder recorder;
    // Each non-ASCII character becomes its UTF-8 bytes, while quotes and "$(x)" pass through
    // unchanged.
    EXPECT_TRUE (USystem::PlaySoundFile (L"/tmp/s\u00f6und \"$(x)\" \U0001F600.wav"));
    const Launches expected = {{"paplay", "/tmp/s\xc3\xb6und \"$(x)\" \xf0\x9f\x98\x80.wav"}};
    EXPECT_EQ (recorder.GetLaunches (), expected);
}

TEST (Launcher, SystemLauncherReportsMissingProgram)
{
    // Without a recorder the system starts the program itself; a program that does not exist fails.
    EXPECT_FALSE (USystem::RunProgram ("/nonexistent/olv-no-such-program", false));
    EXPECT_EQ (USystem::OpenFileNewArchicad ("/nonexistent/olv-no-such-app", "/tmp/x.pln"), -1);
}

TEST (Processes, ExecuteCapturesWithinItsSize)
{
    char output[6];
    std::memset (output, 'x', sizeof (output));
    // Capacity 5 holds only "hello", and the terminator goes after it in the sixth byte.
    EXPECT_EQ (USystem::Execute ("printf 'hello world'", output, 5, true), 0);
    EXPECT_STREQ (output, "hello");

    // When Execute does not wait it returns the child's pid, which the caller must reap with
    // waitpid.
    const long pid = USystem::Execute ("/bin/true", nullptr, 0, false);
    ASSERT_GT (pid, 0);
    int status = -1;
    EXPECT_EQ (waitpid (static_cast<pid_t> (pid), &status, 0), static_cast<pid_t> (pid));
    // A status of 0 means /bin/true exited normally with code 0.
    EXPECT_EQ (status, 0);
    EXPECT_EQ (USystem::Execute ("/nonexistent/olv-no-such-program", nullptr, 0, false), -1);
}
