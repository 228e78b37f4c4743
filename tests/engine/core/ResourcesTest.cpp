/*
 * Exercises ResourceStore, which turns a resource path into a file under its root folder and hands
 * back the text, either at once or through a TextRequest. Resolve, LoadText and RequestTextAsync
 * apply the same path rules and give the same refusal messages. An asynchronous request stays
 * pending in the store until Poll completes it, and copies of its handle see the same result. The
 * last two tests cover handles that have no live store behind them.
 */
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The build has to supply the macro as a string. Expected paths and messages are built from this
// same constant, so they hold wherever the assets lie.
const fs::path kRoot = fs::path(FORCERUN_TEST_ASSETS_DIR) / "resources";

class ResourcesTest : public ::testing::Test {
protected:
    ResourceStore store{kRoot};
};

TEST_F(ResourcesTest, ResolvesAsItStandsThenJsonThenTxt) {
    struct Case {
        const char* resourcePath;
        const char* expectedFile;
    };
    const Case cases[] = {
        {"DataTable/TimeTable", "DataTable/TimeTable.json"},  // .json wins over .txt
        {"DataTable/TimeTable.txt", "DataTable/TimeTable.txt"},
        {"notes/Credits", "notes/Credits.txt"},
        {"notes/Credits.txt", "notes/Credits.txt"},
        {"exact/Both", "exact/Both"},  // the path as it stands wins over .json
        {"Folder", "Folder.json"},     // a folder is not a resource
        {"templates/Startup", "templates/Startup.json"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto file = store.Resolve(c.resourcePath, &error);
        // Dereferencing an empty optional is undefined, so a failed lookup ends the test here with
        // the reason that Resolve gave.
        ASSERT_TRUE(file.has_value()) << c.resourcePath << ": " << error;
        EXPECT_EQ(*file, kRoot / c.expectedFile) << c.resourcePath;
        EXPECT_TRUE(error.empty()) << c.resourcePath;
    }
}

TEST_F(ResourcesTest, RefusesPathsThatCouldLeaveTheRoot) {
    // Rooted one folder down, so that most of these name files that do exist.
    ResourceStore templates(kRoot / "templates");
    struct Case {
        // A std::string, because one case has a NUL inside. The length of 12 counts 7 letters, the
        // NUL and 4 more characters; a plain C string would end after "Startup" and name a valid
        // resource.
        std::string resourcePath;
        const char* reason;
    };
    // Dot segments are refused by their presence, not by where they lead: "./Startup" would stay
    // inside the root and is still rejected.
    const Case cases[] = {
        {"", "the path is empty"},
        {(kRoot / "DataTable/TimeTable.json").string(), "absolute paths are not allowed"},
        {"../DataTable/TimeTable", "\".\" and \"..\" segments are not allowed"},
        {"Startup/../../DataTable/TimeTable", "\".\" and \"..\" segments are not allowed"},
        {"./Startup", "\".\" and \"..\" segments are not allowed"},
        {"..", "\".\" and \"..\" segments are not allowed"},
        {"a//Startup", "it has an empty segment"},
        {"Startup/", "it has an empty segment"},
        {"..\\DataTable\\TimeTable", "backslashes are not allowed (use '/')"},
        {std::string("Startup\0.exe", 12), "it contains a NUL character"},
    };
    for (const Case& c : cases) {
        const std::string expected = "Resource path \"" + c.resourcePath + "\" refused: " + c.reason;
        std::string error;
        EXPECT_FALSE(templates.Resolve(c.resourcePath, &error).has_value()) << c.resourcePath;
        EXPECT_EQ(error, expected);

        // Emptied so that the message left by Resolve cannot stand in for one that LoadText failed
        // to set.
        error.clear();
        EXPECT_FALSE(templates.LoadText(c.resourcePath, &error).has_value()) << c.resourcePath;
        EXPECT_EQ(error, expected);

        // A refused path still yields a request. The caller learns of the refusal from the handle
        // after a poll, in the same words as from the direct calls.
        const TextRequest request = templates.RequestTextAsync(c.resourcePath);
        templates.Poll();
        EXPECT_TRUE(request.IsDone()) << c.resourcePath;
        EXPECT_FALSE(request.Succeeded()) << c.resourcePath;
        EXPECT_EQ(request.Error(), expected);
    }
    // The error out-parameter is optional.
    EXPECT_FALSE(templates.Resolve("../DataTable/TimeTable").has_value());
}

TEST_F(ResourcesTest, LoadTextReadsTheWholeFileAsStored) {
    std::string error;
    const auto text = store.LoadText("notes/Credits", &error);
    ASSERT_TRUE(text.has_value()) << error;
    // The UTF-8 bytes and the final newline come through unchanged.
    EXPECT_EQ(*text, "スタッフ\nプログラム: 開発チーム\n");
    // Comparing the optional itself covers failure too, since an empty optional never equals a
    // string.
    EXPECT_EQ(store.LoadText("exact/Both"), "plain");
}

TEST_F(ResourcesTest, MissingResourceNamesThePathAndTheCandidates) {
    std::string error;
    EXPECT_FALSE(store.LoadText("DataTable/Missing", &error).has_value());
    EXPECT_EQ(
        error,
        "Resource \"DataTable/Missing\" not found: no file DataTable/Missing, DataTable/Missing.json or "
        "DataTable/Missing.txt under \"" +
            kRoot.string() + "\"");
}

TEST_F(ResourcesTest, ReadErrorNamesThePathAndTheReason) {
    // A regular file whose reads fail on any Linux: /proc/self/mem has nothing mapped at offset 0.
    const fs::path root = fs::temp_directory_path() / ("forcerun-resources-" + std::to_string(::getpid()));
    fs::create_directories(root);
    std::error_code ec;
    fs::create_symlink("/proc/self/mem", root / "Broken.txt", ec);
    // is_regular_file follows the link, so this asks about the target. GTEST_SKIP returns from the
    // test, which is why the folder is removed before it.
    if (ec || !fs::is_regular_file(root / "Broken.txt")) {
        fs::remove_all(root);
        GTEST_SKIP() << "no /proc/self/mem to read from";
    }
    ResourceStore broken(root);
    std::string error;
    EXPECT_FALSE(broken.LoadText("Broken", &error).has_value());
    // rfind with position 0 matches only at the start, making this a prefix test. The text after
    // the prefix is the reason for the failure, so its exact wording is not pinned.
    EXPECT_EQ(
        error.rfind("Resource \"Broken\" could not be read from \"" + (root / "Broken.txt").string() + "\": ",
                    0),
        0u)
        << error;
    // The separator is three characters long, so find + 3 is where the reason starts. A greater
    // size means at least one character follows.
    EXPECT_GT(error.size(), error.find("\": ") + 3) << "no reason given: " << error;
    fs::remove_all(root);
}

TEST_F(ResourcesTest, AsyncRequestCompletesAtTheNextPollNotInTheCall) {
    const TextRequest request = store.RequestTextAsync("DataTable/TimeTable");
    EXPECT_TRUE(request.IsValid());
    EXPECT_EQ(request.ResourcePath(), "DataTable/TimeTable");
    EXPECT_FALSE(request.IsDone());
    EXPECT_FALSE(request.Succeeded());
    EXPECT_EQ(request.Progress(), 0.0f);
    EXPECT_TRUE(request.Text().empty());
    EXPECT_EQ(store.PendingCount(), 1u);

    // Copied while still pending, to show that completion reaches handles made before it.
    const TextRequest copy = request;
    store.Poll();
    for (const TextRequest& handle : {request, copy}) {
        EXPECT_TRUE(handle.IsDone());
        EXPECT_TRUE(handle.Succeeded());
        EXPECT_EQ(handle.Progress(), 1.0f);
        EXPECT_EQ(handle.Text(), "{\"source\": \"json\"}\n");
        EXPECT_TRUE(handle.Error().empty());
    }
    EXPECT_EQ(store.PendingCount(), 0u);

    // Later polls leave a completed request alone.
    store.Poll();
    EXPECT_EQ(request.Text(), "{\"source\": \"json\"}\n");
}

TEST_F(ResourcesTest, MissingAsyncResourceEndsDoneAndFailed) {
    const TextRequest request = store.RequestTextAsync("templates/Missing");
    store.Poll();
    EXPECT_TRUE(request.IsDone());
    EXPECT_FALSE(request.Succeeded());
    // Progress of 1 means that the request has ended, not that it worked; Succeeded tells the two
    // apart.
    EXPECT_EQ(request.Progress(), 1.0f);
    EXPECT_TRUE(request.Text().empty());
    EXPECT_EQ(request.Error().rfind("Resource \"templates/Missing\" not found: ", 0), 0u) << request.Error();
}

TEST_F(ResourcesTest, RequestMadeOnCompletionOfAnotherCompletesOnePollLater) {
    const TextRequest first = store.RequestTextAsync("templates/Startup");
    store.Poll();
    ASSERT_TRUE(first.Succeeded());

    // Code reacting to the first result asks for the next file.
    const TextRequest second = store.RequestTextAsync("notes/Credits");
    EXPECT_FALSE(second.IsDone());
    store.Poll();
    EXPECT_TRUE(second.Succeeded());
}

TEST_F(ResourcesTest, DroppedRequestsAreDiscardedSafely) {
    // The store keeps a request alive by itself. Both handles dropped here are gone before the
    // poll, yet PendingCount still reports 3 and the poll clears them along with the kept one.
    store.RequestTextAsync("DataTable/TimeTable");
    { const TextRequest dropped = store.RequestTextAsync("notes/Credits"); }
    const TextRequest kept = store.RequestTextAsync("exact/Both");
    EXPECT_EQ(store.PendingCount(), 3u);
    store.Poll();
    EXPECT_EQ(store.PendingCount(), 0u);
    EXPECT_EQ(kept.Text(), "plain");
}

TEST(ResourcesLifetimeTest, PendingRequestsFailWhenTheStoreCloses) {
    // Declared outside the block so that the handle outlives the store. Closing the store has to
    // finish the request, or code waiting on IsDone would wait forever.
    TextRequest request;
    {
        ResourceStore store(kRoot);
        request = store.RequestTextAsync("DataTable/TimeTable");
    }
    EXPECT_TRUE(request.IsDone());
    EXPECT_FALSE(request.Succeeded());
    EXPECT_EQ(request.Error(),
              "Resource \"DataTable/TimeTable\" was not loaded: the resource store closed before the request "
              "completed");
}

TEST(ResourcesLifetimeTest, EmptyHandleReadsAsFailedSoNoOneWaitsOnIt) {
    const TextRequest none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_TRUE(none.IsDone());
    EXPECT_FALSE(none.Succeeded());
    EXPECT_FALSE(none.Error().empty());
    EXPECT_TRUE(none.Text().empty());
}

}  // namespace
}  // namespace engine
