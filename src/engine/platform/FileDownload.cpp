#include "engine/platform/FileDownload.h"

#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// A Blob behind a link that is clicked at once: how a page gives a file it made itself.
EM_JS(void, forcerun_web_offer_download, (const char* name, const char* data, int size), {
    const bytes = HEAPU8.slice(data, data + size);
    const url = URL.createObjectURL(new Blob([bytes], {type : "application/json"}));
    const link = document.createElement("a");
    link.href = url;
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
});
#endif

namespace engine::FileDownload {

bool IsAvailable() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}

bool OfferDownload(std::string_view fileName, std::string_view contents) {
#ifdef __EMSCRIPTEN__
    const std::string name(fileName);
    forcerun_web_offer_download(name.c_str(), contents.data(), static_cast<int>(contents.size()));
    return true;
#else
    (void)fileName;
    (void)contents;
    return false;
#endif
}

}  // namespace engine::FileDownload
