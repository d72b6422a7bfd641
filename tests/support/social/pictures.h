#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/graphics/bitmap.h"
#include "engine/net/http.h"
#include "engine/net/in_process_backend.h"
#include "engine/storage/files.h"

namespace Tarnix::Testing {

/// The bytes of a picture file that holds the bitmap, as a download would bring them.
inline std::string PngOf(const Bitmap& bitmap) {
  const auto file =
      std::filesystem::temp_directory_path() / ("picture-" + std::to_string(getpid()) + ".png");
  bitmap.SavePng(file);
  std::string png = Files::Read(file).value_or("");
  std::filesystem::remove(file);
  return png;
}

/// The social network's picture service: a friend's picture is asked for by the friend's id and
/// answered with a link, and the link with `png`.
inline void ServeFriendsPictures(std::string png) {
  Http::SetBackend(
      std::make_unique<InProcessBackend>([png = std::move(png)](const HttpRequest& request) {
        if (request.url.find("/picture?") != std::string::npos) {
          return HttpResponse::Reply(200, R"({"data": {"url": "https://pictures.example/a.png"}})");
        }
        return HttpResponse::Reply(200, png);
      }));
}

}  // namespace Tarnix::Testing
