#pragma once

#include "client/api/http/http_request.h"

// Exchanges that never reach the network, for the debug tools.
namespace Tarnix::Core {

/// Has failed before it starts.
class InvalidHttpRequest final : public IHttpRequest {
 public:
  void Start() override {}
  bool Poll() override { return false; }
  void Dispose() override {}
  const std::string* Bytes() const override { return &_noBytes; }
  bool HasError() const override { return true; }
  std::string ErrorMessage() const override { return "Invalid HTTP Request"; }
  int StatusCode() const override { return 0; }
  float Progress() const override { return 1; }

 private:
  std::string _noBytes;
};

/// Never ends.
class TimeoutHttpRequest final : public IHttpRequest {
 public:
  void Start() override {}
  bool Poll() override { return true; }
  void Dispose() override {}
  const std::string* Bytes() const override { return &_noBytes; }
  bool HasError() const override { return false; }
  std::string ErrorMessage() const override { return {}; }
  int StatusCode() const override { return 0; }
  float Progress() const override { return 0; }

 private:
  std::string _noBytes;
};

class AlwaysFailHttpRequestFactory final : public IHttpRequestFactory {
 public:
  Ref<IHttpRequest> MakeHttpRequest(const IRequest&, std::string, HttpHeaders) override {
    return New<InvalidHttpRequest>();
  }
};

class AlwaysTimeoutHttpRequestFactory final : public IHttpRequestFactory {
 public:
  Ref<IHttpRequest> MakeHttpRequest(const IRequest&, std::string, HttpHeaders) override {
    return New<TimeoutHttpRequest>();
  }
};

}  // namespace Tarnix::Core
