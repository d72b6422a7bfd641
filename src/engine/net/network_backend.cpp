/*
 * Carries web requests over libcurl, either on one background thread or, when blocking, on the
 * caller's. A job pairs a request with its libcurl handle, and the exchange and the thread share
 * it. The thread adopts submitted jobs, drives them all through one multi handle, finishes those
 * that ended and drops those that are done or canceled. While a job runs, libcurl's callbacks
 * gather the body, publish progress through atomics and end a transfer that is too long or stands
 * still. The exchange takes the response once the job is marked done.
 */
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/net/http_backend.h"

namespace Tarnix {
namespace {

constexpr long kMaxRedirects = 10;
// The longest the thread sleeps when no socket stirs, no libcurl timer is due and nobody wakes it.
constexpr int kIdleWaitMs = 1000;

// Two ends don't get their meaning here: `Job::Finish` handles an oversized reply and a stalled
// transfer before it asks for a translation.
HttpError ToHttpError(CURLcode code) {
  switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return HttpError::BadRequest;
    case CURLE_COULDNT_RESOLVE_HOST:
      return HttpError::NameResolution;
    case CURLE_COULDNT_RESOLVE_PROXY:
      return HttpError::ProxyNameResolution;
    case CURLE_COULDNT_CONNECT:
      return HttpError::Connect;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      return HttpError::UntrustedCertificate;
    case CURLE_SSL_CONNECT_ERROR:
      return HttpError::SecureChannel;
    case CURLE_SEND_ERROR:
      return HttpError::Send;
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
      return HttpError::Receive;
    case CURLE_GOT_NOTHING:
      return HttpError::ConnectionClosed;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_BAD_CONTENT_ENCODING:
      return HttpError::BadReply;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpError::Timeout;
    default:
      return HttpError::Unknown;
  }
}

/// One request and its libcurl handle. Only the atomics may be touched from a second thread, and
/// the response once `IsDone` has been seen true.
class Job {
 public:
  explicit Job(const HttpRequest& request)
      : _stallTimeout(request.stallTimeout),
        _replyTimeout(request.replyTimeout.value_or(request.stallTimeout)),
        _maxReplyBytes(request.maxReplyBytes),
        _bodySize(request.method == HttpMethod::Post ? std::ssize(request.body) : 0) {
    // libcurl copies the strings it is given here, so the request need not outlive the
    // constructor. The error buffer and `this` are kept as pointers instead, which is why a job
    // can't be copied.
    Set(CURLOPT_URL, request.url.c_str());
    Set(CURLOPT_PROTOCOLS_STR, "http,https");
    Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its time-outs, which doesn't go with several threads.
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_ERRORBUFFER, _errorText);
    Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
    Set(CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout.count()));
    Set(CURLOPT_WRITEFUNCTION, &Job::OnData);
    Set(CURLOPT_WRITEDATA, this);
    Set(CURLOPT_HEADERFUNCTION, &Job::OnHeader);
    Set(CURLOPT_HEADERDATA, this);
    Set(CURLOPT_XFERINFOFUNCTION, &Job::OnProgress);
    Set(CURLOPT_XFERINFODATA, this);
    // Progress callbacks are off by default. Without them neither the progress nor the stall limit
    // would work.
    Set(CURLOPT_NOPROGRESS, 0L);
    if (request.proxy) {
      Set(CURLOPT_PROXY, request.proxy->c_str());
      // An empty list overrides the environment's own exceptions, so the chosen proxy serves every
      // host.
      Set(CURLOPT_NOPROXY, "");
    }

    if (request.method == HttpMethod::Post) {
      // The size must be set before the body: libcurl copies at once, and without a size it would
      // stop at the first zero byte.
      Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      Set(CURLOPT_COPYPOSTFIELDS, request.body.data());
      AddHeader("Expect:");  // don't spend a round trip asking leave to send the body
    } else {
      // A POST doesn't follow redirects, so its caller gets the 3xx reply itself.
      Set(CURLOPT_FOLLOWLOCATION, 1L);
      Set(CURLOPT_MAXREDIRS, kMaxRedirects);
    }
    for (const auto& [name, value] : request.headers) {
      // To libcurl "Name:" means leaving the header out; "Name;" sends it with an empty value.
      AddHeader(value.empty() ? name + ";" : name + ": " + value);
    }
    Set(CURLOPT_HTTPHEADER, _headers);
  }

  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  // The handle goes first, as it still points to the header list.
  ~Job() {
    curl_easy_cleanup(_handle);
    curl_slist_free_all(_headers);
  }

  CURL* Handle() const { return _handle; }
  HttpProgress Progress() const {
    // `_movedAt` holds bare clock ticks because a time point is less handy in an atomic; here they
    // become a time point again.
    const auto stillFor = Clock::now() - Clock::time_point(Clock::duration(_movedAt.load()));
    return {_upload, _download, _bytesDownloaded,
            _stage,  _status,   std::chrono::duration_cast<std::chrono::milliseconds>(stillFor)};
  }
  bool IsDone() const { return _isDone; }
  bool IsCanceled() const { return _isCanceled; }
  void Cancel() { _isCanceled = true; }
  HttpResponse TakeResponse() { return std::move(_response); }

  // Turns libcurl's result into the response. It runs once the transfer has ended, on the thread
  // that drove it.
  void Finish(CURLcode code) {
    // Checked before the code: refusing data makes libcurl report a write error, which would
    // otherwise become `Unknown`.
    if (_isTooLarge) {
      _body = std::string();
      _response =
          HttpResponse::Failure(HttpError::BadReply, "The reply is longer than " +
                                                         std::to_string(_maxReplyBytes) + " bytes");
    } else if (code == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(_handle, CURLINFO_RESPONSE_CODE, &status);
      _response = HttpResponse::Reply(static_cast<int>(status), std::move(_body));
      _response.retryAfter = _retryAfter;
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
      _response = HttpResponse::Failure(HttpError::Timeout, "The transfer stood still too long");
    } else {
      _response = HttpResponse::Failure(ToHttpError(code),
                                        _errorText[0] ? _errorText : curl_easy_strerror(code));
    }
    if (_response.IsNetworkError()) _response.stage = StageReached();
    // Set last, since it tells the other thread that the response is complete and may be taken.
    _isDone = true;
  }

 private:
  using Clock = std::chrono::steady_clock;

  static size_t OnData(char* data, size_t, size_t size, void* job) {
    Job& self = *static_cast<Job*>(job);
    // Compares with the room left, as a sum could overflow. The body never exceeds the limit, so
    // the difference can't wrap: with a limit of 10 and 8 bytes held, 2 more fit and 3 end the
    // transfer.
    if (size > self._maxReplyBytes - self._body.size()) {
      self._isTooLarge = true;
      return 0;  // which ends the transfer
    }
    self._body.append(data, size);
    return size;
  }

  /// Each line of each reply's head, a "100 Continue" or a redirect's too: only the last reply's
  /// count.
  static size_t OnHeader(char* data, size_t, size_t size, void* job) {
    Job& self = *static_cast<Job*>(job);
    const std::string_view line(data, size);
    constexpr std::string_view kRetryAfter = "retry-after:";
    // A status line opens a new head, so what an earlier reply asked for no longer counts.
    if (line.starts_with("HTTP/")) {
      self._retryAfter.reset();
    } else if (line.size() > kRetryAfter.size() &&
               std::ranges::equal(line.substr(0, kRetryAfter.size()), kRetryAfter,
                                  [](char a, char b) {
                                    // A byte of the head past ASCII is negative as a char,
                                    // which std::tolower doesn't take.
                                    return std::tolower(static_cast<unsigned char>(a)) == b;
                                  })) {
      // Seconds; the form that names a date is not taken.
      std::string_view value = line.substr(kRetryAfter.size());
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      int64_t seconds = 0;
      // `from_chars` skips no leading blanks, hence the loop above. "120" with its line end gives
      // 120; "1.5" is refused for what follows the 1, and a number too large for 64 bits for its
      // error.
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
      if (error == std::errc() && end != value.data() && seconds >= 0 &&
          std::string_view(end, value.data() + value.size()).find_first_not_of(" \r\n") ==
              std::string_view::npos)
        self._retryAfter = seconds;
    }
    return size;
  }

  static int OnProgress(void* job, curl_off_t toReceive, curl_off_t received, curl_off_t toSend,
                        curl_off_t sent) {
    Job& self = *static_cast<Job*>(job);
    // A total of 0 means that the size is unknown or nothing is to be sent. The fraction then
    // keeps its last value.
    if (toSend > 0) self._upload = static_cast<float>(sent) / static_cast<float>(toSend);
    if (toReceive > 0)
      self._download = static_cast<float>(received) / static_cast<float>(toReceive);
    self._bytesDownloaded = received;
    long status = 0;
    curl_easy_getinfo(self._handle, CURLINFO_RESPONSE_CODE, &status);
    self._status = static_cast<int>(status);
    const HttpStage stage = self.StageReached();
    // A new stage counts as movement even when no byte moved, as when the connection is ready.
    if (stage != self._stage || sent + received != self._bytesMovedSoFar) {
      self._stage = stage;
      self._bytesMovedSoFar = sent + received;
      self._movedAt = Clock::now().time_since_epoch().count();
    }
    // Anything but 0 makes libcurl abort the transfer.
    return self.HasStalled(sent + received) ? 1 : 0;
  }

  // libcurl's own low-speed limit averages over several seconds, and so fires far too late.
  bool HasStalled(int64_t bytesMoved) {
    curl_off_t sendingSince = 0;
    curl_easy_getinfo(_handle, CURLINFO_PRETRANSFER_TIME_T, &sendingSince);
    // Until the connection is ready the clock is restarted at each call, so connecting doesn't
    // count as a stall. The count starts at -1, so the first look at 0 bytes counts as movement
    // too.
    if (sendingSince == 0 || bytesMoved != _bytesMoved) {
      _bytesMoved = bytesMoved;
      _lastMovement = Clock::now();
    }
    // The reply limit holds only between the last byte sent and the first status line; a limit of
    // 0 never fires.
    const std::chrono::milliseconds limit =
        StageReached() == HttpStage::AwaitingReply ? _replyTimeout : _stallTimeout;
    return limit.count() > 0 && Clock::now() - _lastMovement >= limit;
  }

  // Works the stage out from libcurl's own counters. With a body of 100 bytes, 40 sent is
  // `Sending` and 100 is `AwaitingReply`. A GET has a body size of 0 and so skips `Sending`.
  HttpStage StageReached() const {
    curl_off_t connectedAt = 0;
    long status = 0;  // set once the reply's status line has arrived
    curl_off_t sent = 0;
    curl_easy_getinfo(_handle, CURLINFO_PRETRANSFER_TIME_T, &connectedAt);
    curl_easy_getinfo(_handle, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(_handle, CURLINFO_SIZE_UPLOAD_T, &sent);
    if (connectedAt == 0) return HttpStage::Connecting;
    // Asked before the bytes sent, because a server may answer before it has the whole body.
    if (status != 0) return HttpStage::Receiving;
    return sent < _bodySize ? HttpStage::Sending : HttpStage::AwaitingReply;
  }

  template <class Value>
  void Set(CURLoption option, Value value) {
    curl_easy_setopt(_handle, option, value);
  }

  void AddHeader(const std::string& line) { _headers = curl_slist_append(_headers, line.c_str()); }

  CURL* const _handle = curl_easy_init();
  curl_slist* _headers = nullptr;
  char _errorText[CURL_ERROR_SIZE] = {};
  std::string _body;
  HttpResponse _response;

  const std::chrono::milliseconds _stallTimeout;
  const std::chrono::milliseconds _replyTimeout;
  const size_t _maxReplyBytes;
  const int64_t _bodySize;
  // This and the next three fields are plain, as only the thread that drives the transfer uses
  // them.
  bool _isTooLarge = false;
  std::optional<int64_t> _retryAfter;
  int64_t _bytesMoved = -1;
  Clock::time_point _lastMovement;

  std::atomic<float> _upload = 0;
  std::atomic<float> _download = 0;
  std::atomic<int64_t> _bytesDownloaded = 0;
  std::atomic<bool> _isCanceled = false;
  std::atomic<bool> _isDone = false;
  // For whoever watches the exchange's steps; set on libcurl's thread.
  int64_t _bytesMovedSoFar = 0;
  std::atomic<HttpStage> _stage = HttpStage::Connecting;
  std::atomic<int> _status = 0;
  std::atomic<Clock::rep> _movedAt = Clock::now().time_since_epoch().count();
};

class NetworkExchange final : public HttpExchange {
 public:
  explicit NetworkExchange(std::shared_ptr<Job> job) : _job(std::move(job)) {}
  // Only raises a flag. The handle belongs to the backend's thread, which removes the job on its
  // next round.
  ~NetworkExchange() override { _job->Cancel(); }

  std::optional<HttpResponse> Poll() override {
    if (!_job->IsDone()) return std::nullopt;
    // Moves the response out, so it can be had just once.
    return _job->TakeResponse();
  }

  HttpProgress Progress() const override { return _job->Progress(); }

 private:
  std::shared_ptr<Job> _job;
};

class NetworkBackend final : public HttpBackend {
 public:
  NetworkBackend() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _multi = curl_multi_init();
    // Started last, because `Run` uses the multi handle at once.
    _thread = std::thread([this] { Run(); });
  }

  ~NetworkBackend() override {
    // The flag is raised before the wake-up, so the woken thread sees it. After the join nothing
    // else touches the handles; `Run` has removed its own by then, as libcurl wants before the
    // multi handle is cleaned up.
    _isStopping = true;
    curl_multi_wakeup(_multi);
    _thread.join();
    _submitted.clear();
    curl_multi_cleanup(_multi);
    curl_global_cleanup();
  }

  std::unique_ptr<HttpExchange> Begin(const HttpRequest& request) override {
    auto job = std::make_shared<Job>(request);
    {
      const std::lock_guard lock(_mutex);
      _submitted.push_back(job);
    }
    // Ends the thread's wait, or the job could sit for up to a second. Waking is the one multi
    // call that another thread may make during a wait.
    curl_multi_wakeup(_multi);
    return std::make_unique<NetworkExchange>(std::move(job));
  }

  // Runs on the calling thread with a handle of its own, apart from the multi handle and its
  // connections.
  HttpResponse Perform(const HttpRequest& request) override {
    Job job(request);
    job.Finish(curl_easy_perform(job.Handle()));
    return job.TakeResponse();
  }

 private:
  void Run() {
    while (!_isStopping) {
      AdoptSubmitted();
      int runningCount = 0;
      curl_multi_perform(_multi, &runningCount);
      FinishEnded();
      // Comes after `FinishEnded`, so a job that ended in this round leaves in it too.
      DropIf([](const Job& job) { return job.IsDone() || job.IsCanceled(); });
      curl_multi_poll(_multi, nullptr, 0, kIdleWaitMs, nullptr);
    }
    DropIf([](const Job&) { return true; });
  }

  // Handles are added here and not in `Begin`, because a multi handle may not be used from two
  // threads at once.
  void AdoptSubmitted() {
    const std::lock_guard lock(_mutex);
    for (auto& job : _submitted) {
      curl_multi_add_handle(_multi, job->Handle());
      _running.push_back(std::move(job));
    }
    _submitted.clear();
  }

  void FinishEnded() {
    int remaining = 0;
    // A message is valid only until its handle is removed, so nothing is dropped inside this loop.
    while (const CURLMsg* message = curl_multi_info_read(_multi, &remaining)) {
      for (const auto& job : _running) {
        if (job->Handle() == message->easy_handle) job->Finish(message->data.result);
      }
    }
  }

  void DropIf(bool (*shouldDrop)(const Job&)) {
    std::erase_if(_running, [&](const std::shared_ptr<Job>& job) {
      if (!shouldDrop(*job)) return false;
      // The handle must leave the multi handle before the job goes, since the job's destructor may
      // free it.
      curl_multi_remove_handle(_multi, job->Handle());
      return true;
    });
  }

  CURLM* _multi = nullptr;
  std::mutex _mutex;
  std::vector<std::shared_ptr<Job>> _submitted;  // guarded by _mutex
  std::vector<std::shared_ptr<Job>> _running;    // the thread's own
  std::atomic<bool> _isStopping = false;
  std::thread _thread;
};

}  // namespace

std::unique_ptr<HttpBackend> MakeNetworkBackend() {
  return std::make_unique<NetworkBackend>();
}

}  // namespace Tarnix
