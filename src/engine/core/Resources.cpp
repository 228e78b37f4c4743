/*
 * Turns resource paths into files under a root folder and reads them whole, at once or through a
 * queue. Both ways end in LoadText, which has Resolve check the path and pick a file before
 * anything is read. A queued request is a shared state: the caller's handles own it, the store
 * keeps only a weak pointer, and Poll or the store's destructor fills in the outcome. Load
 * failures are reported as text naming the resource path.
 */
#include "engine/core/Resources.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

namespace engine {

namespace {

// The accessors return references, so a handle without a state needs a string that outlives the
// call.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

const std::string& NoRequestError() {
    static const std::string error = "no resource was requested (empty request handle)";
    return error;
}

std::string Quoted(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    result += text;
    result += '"';
    return result;
}

// Why a resource path may not be used, or nothing if it is acceptable.
std::optional<std::string> RefusalReason(std::string_view path) {
    // Has to come first: front() below is undefined on an empty view.
    if (path.empty()) {
        return "the path is empty";
    }
    if (path.find('\0') != std::string_view::npos) {
        // The file system would cut the name short there and open some other file.
        return "it contains a NUL character";
    }
    if (path.find('\\') != std::string_view::npos) {
        return "backslashes are not allowed (use '/')";
    }
    // Joining an absolute path to the root with operator/ would replace the root instead of
    // extending it.
    if (path.front() == '/') {
        return "absolute paths are not allowed";
    }
    // Walks the segments between slashes. "a//b" gives "a" and then an empty segment; "a/" leaves
    // begin at the end of the path, where substr is still valid and yields an empty last segment.
    // Both are refused.
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = path.find('/', begin);
        const std::string_view segment =
            path.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        if (segment.empty()) {
            return "it has an empty segment";
        }
        if (segment == "." || segment == "..") {
            return "\".\" and \"..\" segments are not allowed";
        }
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        begin = end + 1;
    }
}

// unique_ptr runs its deleter only on a non-null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Whole-file read; on failure returns nothing and the system's reason.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string& reason) {
    // Cleared so that a nonzero value later does not stem from an earlier call; a failure that
    // leaves it at zero gets the fallback text.
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> handle(std::fopen(file.c_str(), "rb"));
    if (!handle) {
        reason = errno != 0 ? std::generic_category().message(errno) : "the file could not be opened";
        return std::nullopt;
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        const std::size_t count = std::fread(buffer, 1, sizeof buffer, handle.get());
        text.append(buffer, count);
        // A short count means end of file or an error, which ferror tells apart below. A file of
        // exactly 16384 bytes takes a second pass that reads 0.
        if (count < sizeof buffer) {
            break;
        }
    }
    if (std::ferror(handle.get())) {
        reason = errno != 0 ? std::generic_category().message(errno) : "the file could not be read";
        return std::nullopt;
    }
    return text;
}

}  // namespace

// --- TextRequest -------------------------------------------------------------------------------

const std::string& TextRequest::ResourcePath() const {
    return m_state ? m_state->resourcePath : EmptyText();
}

bool TextRequest::IsDone() const noexcept {
    return !m_state || m_state->done;
}

bool TextRequest::Succeeded() const noexcept {
    return m_state && m_state->done && m_state->succeeded;
}

const std::string& TextRequest::Text() const {
    return m_state ? m_state->text : EmptyText();
}

const std::string& TextRequest::Error() const {
    return m_state ? m_state->error : NoRequestError();
}

// --- ResourceStore -----------------------------------------------------------------------------

ResourceStore::ResourceStore(std::filesystem::path root) : m_root(std::move(root)) {
}

// Handles can outlive the store because they share the state. Poll takes requests out of m_pending
// before finishing them, so no completed result is overwritten here.
ResourceStore::~ResourceStore() {
    for (const auto& pending : m_pending) {
        if (const auto state = pending.lock()) {
            state->done = true;
            state->succeeded = false;
            state->error = "Resource " + Quoted(state->resourcePath) +
                           " was not loaded: the resource store closed before the request completed";
        }
    }
}

std::optional<std::filesystem::path> ResourceStore::Resolve(std::string_view resourcePath,
                                                            std::string* error) const {
    if (const std::optional<std::string> reason = RefusalReason(resourcePath)) {
        if (error) {
            *error = "Resource path " + Quoted(resourcePath) + " refused: " + *reason;
        }
        return std::nullopt;
    }
    const std::string base(resourcePath);
    // The order settles ties: with a.json and a.txt both present, "a" gives a.json.
    for (const char* suffix : {"", ".json", ".txt"}) {
        std::filesystem::path candidate = m_root / (base + suffix);
        // With an error_code a failed query returns false instead of throwing, so the next suffix
        // is tried.
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) {
            return candidate;
        }
    }
    if (error) {
        *error = "Resource " + Quoted(resourcePath) + " not found: no file " + base + ", " + base +
                 ".json or " + base + ".txt under " + Quoted(m_root.string());
    }
    return std::nullopt;
}

std::optional<std::string> ResourceStore::LoadText(std::string_view resourcePath, std::string* error) const {
    // Resolve has already filled in the error when it returns nothing.
    const std::optional<std::filesystem::path> file = Resolve(resourcePath, error);
    if (!file) {
        return std::nullopt;
    }
    std::string reason;
    std::optional<std::string> text = ReadWholeFile(*file, reason);
    if (!text && error) {
        *error = "Resource " + Quoted(resourcePath) + " could not be read from " + Quoted(file->string()) +
                 ": " + reason;
    }
    return text;
}

TextRequest ResourceStore::RequestTextAsync(std::string_view resourcePath) {
    auto state = std::make_shared<TextRequest::State>();
    // Copied, because the caller's characters need not live until Poll.
    state->resourcePath = std::string(resourcePath);
    // Stored before the move below, which leaves the local pointer empty.
    m_pending.push_back(state);
    return TextRequest(std::move(state));
}

void ResourceStore::Poll() {
    // Taken as a whole first: whatever is requested from here on belongs to the next poll.
    std::vector<std::weak_ptr<TextRequest::State>> due;
    due.swap(m_pending);
    for (const auto& pending : due) {
        const auto state = pending.lock();
        if (!state) {
            continue;
        }
        std::string error;
        if (std::optional<std::string> text = LoadText(state->resourcePath, &error)) {
            state->text = std::move(*text);
            state->succeeded = true;
        } else {
            state->error = std::move(error);
        }
        // Set on success and failure alike, so a failed load also ends the wait and is not
        // retried.
        state->done = true;
    }
}

}  // namespace engine
