// strova prefs, run in-process with stdout and stderr captured.
#include "apps/strova/Commands.h"
#include "engine/io/Preferences.h"
#include "tests/engine/io/PrefsTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace Engine {
namespace {

using Testing::ReadBytes;
using Testing::TempDir;
using Testing::WriteBytes;

// What one run of the command left behind: its exit code and the complete text of each stream.
struct CliRun {
    int code;
    std::string out;
    std::string err;
};

// Runs the command in this process and lends std::cout and std::cerr the buffers of two local
// streams meanwhile. The old buffers go back before those locals are destroyed, or the global
// streams would point at dead objects. Only output through the C++ streams is captured. The swap
// affects the whole process, so calls must not overlap.
CliRun Prefs(const StrovaCli::Args& args) {
    std::ostringstream out, err;
    std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
    const int code = StrovaCli::RunPrefs(args);
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    return {code, out.str(), err.str()};
}

bool Has(const std::string& text, const std::string& fragment) { return text.find(fragment) != std::string::npos; }

TEST(PrefsCommand, RoundTrip) {
    TempDir dir;
    const std::string path = dir.File("game/prefs.db");
    auto run = [&](StrovaCli::Args args) {
        // Puts the option before the command, where options are still recognised. args is a copy,
        // so inserting does not alter the caller's list.
        args.insert(args.begin(), {"--prefs", path});
        return Prefs(args);
    };
    EXPECT_EQ(run({"set-int", "level", "3"}).code, 0);
    EXPECT_EQ(run({"set-int", "debt", "-12"}).code, 0);
    EXPECT_EQ(run({"set-string", "name", "Ann \"A\" Lee"}).code, 0);
    EXPECT_EQ(run({"set-string", "motto", "--not-an-option"}).code, 0) << "values after the command are data";
    EXPECT_EQ(run({"set-string", "empty", ""}).code, 0);

    CliRun r = run({"get", "level"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "3\n");
    EXPECT_EQ(run({"get", "name"}).out, "Ann \"A\" Lee\n");

    r = run({"list"});
    EXPECT_EQ(r.code, 0) << r.err;
    // Sorted by key and not by the order of the calls above. list quotes and escapes strings so
    // that "3" and 3 can be told apart, while get prints the bare text.
    EXPECT_EQ(r.out,
              "debt = -12\n"
              "empty = \"\"\n"
              "level = 3\n"
              "motto = \"--not-an-option\"\n"
              "name = \"Ann \\\"A\\\" Lee\"\n");

    r = run({"delete", "level"});
    EXPECT_EQ(r.code, 0) << r.err;
    r = run({"get", "level"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Has(r.err, "no key 'level'")) << r.err;

    // The command closed the file; the store sees what it wrote.
    std::string error;
    // Would be refused if one of the runs above had left its store open, as they all share this
    // process.
    auto store = PreferencesStore::OpenFile(path, &error);
    ASSERT_NE(store, nullptr) << error;
    EXPECT_EQ(store->GetInt("debt"), -12);
    EXPECT_FALSE(store->HasKey("level"));
}

TEST(PrefsCommand, ErrorsExitWithOneAndSayWhy) {
    TempDir dir;
    const std::string good = dir.File("good.db");
    ASSERT_EQ(Prefs({"--prefs", good, "set-int", "level", "1"}).code, 0);
    const std::string damaged = dir.File("damaged.db");
    const std::string garbage = "this is not a database, just some text long enough to look like a file";
    WriteBytes(damaged, garbage);
    // No case creates this file, and its absence is checked again after the loop.
    const std::string missing = dir.File("missing.db");

    struct Case {
        StrovaCli::Args args;
        std::string expected;
        int code;  // 1: the store said no, 2: the command line is wrong
    };
    // For the integers, 99999999999 is past the int maximum of 2,147,483,647, and "4x" begins with
    // a number but has text after it, so a parser that stops at the first bad character would
    // accept it. A missing file is an error for reads and is not created by them.
    const std::vector<Case> cases = {
        {{"--prefs", damaged, "list"}, damaged + "': is not an SQLite database", 1},
        {{"--prefs", damaged, "set-int", "level", "2"}, damaged + "': is not an SQLite database", 1},
        {{"--prefs", good, "get", "nope"}, "no key 'nope'", 1},
        {{"--prefs", good, "delete", "nope"}, "no key 'nope'", 1},
        {{"--prefs", missing, "list"}, "no preferences file at '" + missing + "'", 1},
        {{"--prefs", missing, "get", "level"}, "no preferences file", 1},
        {{"--prefs", good, "set-int", "level", "abc"}, "'abc' is not an integer", 2},
        {{"--prefs", good, "set-int", "level", "99999999999"}, "is not an integer", 2},
        {{"--prefs", good, "set-int", "level", "4x"}, "is not an integer", 2},
        {{"--prefs", good, "get"}, "'get' takes 1 argument, got 0", 2},
        {{"--prefs", good, "set-string", "a", "b", "c"}, "'set-string' takes 2 arguments, got 3", 2},
        {{"--prefs", good, "frobnicate"}, "unknown command 'frobnicate'", 2},
        {{"--prefs", good}, "missing command", 2},
        {{"--prefs"}, "--prefs", 2},
        {{"--verbose", "list"}, "--verbose", 2},
        {{"--app", "../../etc", "list"}, "not a valid application id", 2},
        {{"--app", "x", "--prefs", good, "list"}, "excludes", 2},
        {{"no-such-game", "list"}, "unknown game 'no-such-game'", 2},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        // Shows the command line in a failure, since the cases have no names of their own.
        SCOPED_TRACE(joined);
        const CliRun r = Prefs(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(Has(r.err, c.expected)) << r.err;
        EXPECT_TRUE(Has(r.err, "strova prefs: error: ")) << r.err;
    }
    EXPECT_EQ(ReadBytes(damaged), garbage) << "a damaged file is never written";
    EXPECT_FALSE(std::filesystem::exists(missing)) << "reading does not create a store";
    // Still the 1 stored at the start, after three rejected set-int calls on this file.
    EXPECT_EQ(Prefs({"--prefs", good, "get", "level"}).out, "1\n") << "failed commands changed nothing";
}

TEST(PrefsCommand, HelpAndDefaultLocation) {
    const CliRun help = Prefs({"--help"});
    EXPECT_EQ(help.code, 0);
    for (const char* fragment : {"list", "get KEY", "set-int KEY N", "set-string KEY TEXT", "delete KEY", "--prefs PATH",
                                 "--app ID", "GAME", "XDG_DATA_HOME", ".local/share/strova"})
        EXPECT_TRUE(Has(help.out, fragment)) << fragment;

    TempDir dir;
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because the pointer from getenv may not survive the setenv below.
    const std::string saved = old ? old : "";
    // Moves the default location into the scratch folder, so the runs without --prefs do not touch
    // the real preferences of whoever runs the tests.
    setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
    const CliRun byDefault = Prefs({"set-int", "level", "5"});
    const CliRun byGame = Prefs({"demo", "set-int", "level", "7"});
    const CliRun byApp = Prefs({"--app", "com.example.game", "set-string", "skin", "blue"});
    // All four runs finish before the variable is restored, and the checks come after, each naming
    // its file through --prefs and so no longer depending on the environment.
    const CliRun missingApp = Prefs({"--app", "com.example.other", "list"});
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(byDefault.code, 0) << byDefault.err;
    EXPECT_EQ(byGame.code, 0) << byGame.err;
    EXPECT_EQ(byApp.code, 0) << byApp.err;
    EXPECT_EQ(missingApp.code, 1);
    // Listing fails as nothing was stored for this id; the path in the message shows how the id
    // was turned into a file.
    EXPECT_TRUE(Has(missingApp.err, dir.File("strova/com.example.other/prefs.db"))) << missingApp.err;
    // Without a game named, the store is the one `strova play` uses: the runner's.
    const CliRun a = Prefs({"--prefs", dir.File("strova/com.strova.runner/prefs.db"), "get", "level"});
    EXPECT_EQ(a.out, "5\n") << a.err;
    // Level is 7 here and 5 in the default store, so naming a game selects a separate file.
    const CliRun d = Prefs({"--prefs", dir.File("strova/com.strova.demo/prefs.db"), "get", "level"});
    EXPECT_EQ(d.out, "7\n") << d.err;
    const CliRun b = Prefs({"--prefs", dir.File("strova/com.example.game/prefs.db"), "get", "skin"});
    EXPECT_EQ(b.out, "blue\n") << b.err;
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

// Runs body in a child that cannot write files it does not own (root drops to
// nobody), and returns its exit code.
int AsUnprivileged(const std::function<int()>& body) {
    // The drop of rights cannot be undone, so it happens in a child and the test process keeps its
    // own. Test failures recorded in the child would be lost with it, hence the result travels as
    // an exit code.
    const pid_t pid = fork();
    if (pid == 0) {
        // The group goes first: once the user id is no longer root, setgid would be refused. Code
        // 90 reports a failed drop, distinct from the 0 and 1 that a check returns.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
        // otherwise run or be written twice.
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // 100 stands for a child that did not exit normally, for example one killed by a signal, so a
    // crash cannot pass as 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// Reports a failed check from inside the child. stderr is unbuffered, so the text is out before
// _exit; the 0 or 1 can be combined into one exit code.
int Expect(bool ok, const std::string& what, const CliRun& r) {
    if (!ok) std::fprintf(stderr, "%s: code %d, out '%s', err '%s'\n", what.c_str(), r.code, r.out.c_str(), r.err.c_str());
    return ok ? 0 : 1;
}

TEST(PrefsCommand, ReadOnlyFilesAndFoldersAreListedAndRefusalsNameTheCause) {
    TempDir dir;
    const std::string path = dir.File("game/prefs.db");
    ASSERT_EQ(Prefs({"--prefs", path, "set-int", "level", "3"}).code, 0);
    // The folder and file stay the owner's: another user may read, not write.
    std::filesystem::permissions(dir.File("game"), std::filesystem::perms(0755));
    std::filesystem::permissions(path, std::filesystem::perms(0644));
    // Without root the child remains the owner, so the write bits must go. Under root the child
    // becomes another user, for whom 0755 and 0644 already allow reading only.
    if (geteuid() != 0) {
        std::filesystem::permissions(dir.File("game"), std::filesystem::perms(0555));
        std::filesystem::permissions(path, std::filesystem::perms(0444));
    }
    EXPECT_EQ(AsUnprivileged([&] {
                  const CliRun list = Prefs({"--prefs", path, "list"});
                  const CliRun get = Prefs({"--prefs", path, "get", "level"});
                  const CliRun set = Prefs({"--prefs", path, "set-int", "level", "4"});
                  // The bitwise | evaluates all three checks, where || would stop at the first
                  // failure and hide the others.
                  return Expect(list.code == 0 && list.out == "level = 3\n", "list", list) |
                         Expect(get.code == 0 && get.out == "3\n", "get", get) |
                         Expect(set.code == 1 && Has(set.err, "read-only"), "set-int", set);
              }),
              0);
    // The folder can be entered again by all, so the refusal has to come from the file itself.
    // Mode 0000 shuts out the owner as well, so this part needs no separate path for a run without
    // root.
    std::filesystem::permissions(dir.File("game"), std::filesystem::perms(0755));
    std::filesystem::permissions(path, std::filesystem::perms::none);
    EXPECT_EQ(AsUnprivileged([&] {
                  const CliRun list = Prefs({"--prefs", path, "list"});
                  return Expect(list.code == 1 && Has(list.err, "permission denied: the file cannot be read (mode 0000)"),
                                "list of a mode-000 file", list);
              }),
              0);
    std::filesystem::permissions(path, std::filesystem::perms(0644));
}

}  // namespace
}  // namespace Engine
