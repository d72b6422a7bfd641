// What the local server costs its callers, measured as they meet it: over loopback sockets against
// the real server program, each figure beside a loopback round trip or one client's rate taken in
// the same run. The server has cores of its own, and the callers the rest.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/errors.h"
#include "base/format.h"
#include "bench/pinning.h"
#include "protocol/messages/change_events/account_events.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.gen.h"

extern char** environ;

namespace Tarnix::Bench {
namespace fs = std::filesystem;
namespace {

using Clock = std::chrono::steady_clock;

/// How long each load runs; longer for a profile, as `GLIMMERHALL_LOAD_SECONDS` says.
const Clock::duration kLoadTime =
    std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
        std::getenv("GLIMMERHALL_LOAD_SECONDS") ? std::atof(std::getenv("GLIMMERHALL_LOAD_SECONDS"))
                                                : 2.0));
/// The cores that the server may take, at most: as many as the busiest load has of its own.
constexpr int kServerCores = 8;

double Milliseconds(Clock::duration time) {
  return std::chrono::duration<double, std::milli>(time).count();
}

/// A thread's time on a core and its time waiting in a core's queue to run, in seconds, from the
/// scheduler's own account (`/proc/.../schedstat`).
struct Scheduled {
  double running = 0;
  double queued = 0;

  Scheduled operator-(const Scheduled& before) const {
    return {running - before.running, queued - before.queued};
  }
  Scheduled& operator+=(const Scheduled& more) {
    running += more.running;
    queued += more.queued;
    return *this;
  }
};

Scheduled ScheduledFrom(const std::string& file) {
  std::ifstream stat(file);
  double running = 0;
  double queued = 0;
  stat >> running >> queued;
  return {running / 1e9, queued / 1e9};
}

/// The cores that this process may run on, split: the server's first, then the callers'.
std::pair<cpu_set_t, cpu_set_t> SplitCores() {
  cpu_set_t ours;
  CPU_ZERO(&ours);
  sched_getaffinity(0, sizeof ours, &ours);
  std::vector<int> cores;
  for (int core = 0; core < CPU_SETSIZE; ++core) {
    if (CPU_ISSET(core, &ours)) cores.push_back(core);
  }
  cpu_set_t server;
  cpu_set_t callers;
  CPU_ZERO(&server);
  CPU_ZERO(&callers);
  const size_t serverCores =
      cores.size() < 2 ? cores.size() : std::min<size_t>(kServerCores, cores.size() / 2);
  for (size_t i = 0; i < cores.size(); ++i) CPU_SET(cores[i], i < serverCores ? &server : &callers);
  if (CPU_COUNT(&callers) == 0) callers = server;
  return {server, callers};
}

/// The real server program on a free port, with its players in memory unless a folder is named,
/// for as long as the benchmarks run or for as long as it exists.
class ServerProgram {
 public:
  static ServerProgram& Instance() {
    static ServerProgram server;
    return server;
  }

  /// With its players kept in `dataDirectory`, and its log, which says every refusal, dropped.
  explicit ServerProgram(const fs::path& dataDirectory) : _cores(SplitCores()) {
    Start(dataDirectory, true);
  }
  ServerProgram(const ServerProgram&) = delete;
  ServerProgram& operator=(const ServerProgram&) = delete;

  ~ServerProgram() {
    kill(_pid, SIGTERM);
    waitpid(_pid, nullptr, 0);
  }

  int Port() const { return _port; }
  /// Moves the calling thread to the callers' cores. They share them: a caller held to a core of
  /// its own waited longer for it whenever other work took it, in runs on a loaded machine.
  void CallFromOwnCores() const { sched_setaffinity(0, sizeof _cores.second, &_cores.second); }
  /// What all of its threads have had of the cores and waited for them.
  Scheduled SchedulerTimes() const {
    Scheduled sum;
    std::error_code missing;
    for (const auto& task : fs::directory_iterator(Format("/proc/{0}/task", _pid), missing)) {
      sum += ScheduledFrom((task.path() / "schedstat").string());
    }
    return sum;
  }
  int Cores() const { return CPU_COUNT(&_cores.first); }
  const cpu_set_t& ServerCores() const { return _cores.first; }
  /// The processor time that all of its threads have taken.
  double CpuSeconds() const {
    std::ifstream stat(Format("/proc/{0}/stat", _pid));
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the program's name, which ends at the last parenthesis.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
      if (number >= 14) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  int CallerCores() const { return CPU_COUNT(&_cores.second); }
  /// Its resident memory now, in MB, as the system counts it (`VmRSS`).
  double ResidentMB() const {
    std::ifstream status(Format("/proc/{0}/status", _pid));
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024;
    }
    return 0;
  }

 private:
  ServerProgram() : _cores(SplitCores()) { Start({}, false); }

  void Start(const fs::path& dataDirectory, bool quiet) {
    const std::string program =
        (fs::read_symlink("/proc/self/exe").parent_path() / "glimmerhall-server").string();
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw IoError("Cannot make a pipe.");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> arguments{program, "--port", "0"};
    if (!dataDirectory.empty()) {
      arguments.push_back("--data-dir");
      arguments.push_back(dataDirectory.string());
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int failed = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (failed) throw IoError("Cannot start " + program);

    std::string output;
    std::smatch found;
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (!std::regex_search(output, found, std::regex(":([0-9]+)\n"))) {
      pollfd wait{.fd = pipeEnds[0], .events = POLLIN};
      char chunk[256];
      if (Clock::now() > until || poll(&wait, 1, 1000) < 0) break;
      const ssize_t got = read(pipeEnds[0], chunk, sizeof chunk);
      if (got <= 0) break;
      output.append(chunk, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    if (found.empty()) throw Error("The local server did not start.");
    _port = std::stoi(found[1]);
    // Every thread that serves has started once the server says where it listens.
    PinEveryThread(_pid, _cores.first);
  }

  std::pair<cpu_set_t, cpu_set_t> _cores;
  pid_t _pid = 0;
  int _port = 0;
};

/// Keeps the thread's cores, and gives them back at its end.
class KeptCores {
 public:
  KeptCores() { sched_getaffinity(0, sizeof _cores, &_cores); }
  ~KeptCores() { sched_setaffinity(0, sizeof _cores, &_cores); }
  KeptCores(const KeptCores&) = delete;
  KeptCores& operator=(const KeptCores&) = delete;

 private:
  cpu_set_t _cores;
};

/// One caller's connection, from a loopback address of its own, kept open between calls as the
/// game's is, and opened again when the server closes it.
class Caller {
 public:
  /// `address` is the last byte of 127.0.0.x, or the last three of 127.x.y.z.
  Caller(int port, int address) : _port(port), _address(address) {}
  ~Caller() { Close(); }
  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;

  /// The status, or 0 when the connection failed. `reply` is the body. The request's head and
  /// body go in one write, as the game's client sends a small body.
  int Post(const std::string& request, std::string& reply) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (_socket < 0 && !Open()) return 0;
      if (SendAll(request)) {
        if (const int status = Read(reply)) return status;
      }
      Close();  // closed between calls: once more on a new one
    }
    return 0;
  }

 private:
  bool Open() {
    _socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in local{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {}, .sin_zero = {}};
    local.sin_addr.s_addr = htonl(0x7F000000u | static_cast<uint32_t>(_address));
    sockaddr_in server = local;
    server.sin_port = htons(static_cast<uint16_t>(_port));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(_socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(_socket, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
      Close();
      return false;
    }
    return true;
  }

  void Close() {
    if (_socket >= 0) close(_socket);
    _socket = -1;
    _buffer.clear();
  }

  bool SendAll(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t sent = send(_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
  }

  bool Fill() {
    char chunk[16384];
    const ssize_t got = recv(_socket, chunk, sizeof chunk, 0);
    if (got <= 0) return false;
    _buffer.append(chunk, static_cast<size_t>(got));
    return true;
  }

  int Read(std::string& reply) {
    size_t headEnd;
    while ((headEnd = _buffer.find("\r\n\r\n")) == std::string::npos) {
      if (!Fill()) return 0;
    }
    const std::string head = _buffer.substr(0, headEnd);
    const int status = std::atoi(head.c_str() + head.find(' ') + 1);
    size_t length = 0;
    if (const size_t at = head.find("Content-Length: "); at != std::string::npos)
      length = std::stoul(head.substr(at + 16));
    while (_buffer.size() < headEnd + 4 + length) {
      if (!Fill()) return 0;
    }
    reply = _buffer.substr(headEnd + 4, length);
    _buffer.erase(0, headEnd + 4 + length);
    if (head.find("Connection: close") != std::string::npos) Close();
    return status;
  }

  int _port;
  int _address;
  int _socket = -1;
  std::string _buffer;
};

/// A request's head and body as the game's client sends them to its local server: through the
/// server as its proxy, to the game's own name for it.
std::string RequestFor(int port, const IAPIRequest& request) {
  const Bytes body = request.Serialize();
  return Format(
             "POST http://glimmerhall.local.invalid:{1}/unity_api.php?messageType={0} HTTP/1.1\r\n"
             "Host: glimmerhall.local.invalid:{1}\r\nProxy-Connection: Keep-Alive\r\n"
             "Content-Type: application/x-protobuf\r\nAccept: application/x-protobuf\r\n"
             "Content-Length: {2}\r\n\r\n",
             request.GetSerializationKey(), port, body.size()) +
         std::string(body.begin(), body.end());
}

/// A player's calls: a login, and then as many light calls (an empty `applyChanges`) or logins
/// as are asked for.
class Player {
 public:
  Player(int port, int number) : _caller(port, 2 + number % 250) {
    const auto login = New<LoginMessage>();
    login->asid = Format("bench-device-{0}", number);
    _login = RequestFor(port, *login);
    std::string reply;
    if (_caller.Post(_login, reply) != 200) throw Error("A login failed.");
    const auto response = ProtobufMessage::Deserialize<ResponseMessage>(
        std::span(reinterpret_cast<const uint8_t*>(reply.data()), reply.size()));
    const auto light = New<ApplyChangesMessage>();
    light->requestMessage->st = response->SessionToken();
    _light = RequestFor(port, *light);
  }

  int LightCall() { return _caller.Post(_light, _reply); }
  int LogIn() { return _caller.Post(_login, _reply); }
  size_t LastReplyBytes() const { return _reply.size(); }
  size_t LightCallBytes() const { return _light.size(); }

 private:
  Caller _caller;
  std::string _login, _light, _reply;
};

/// A peer on the loopback that sends back what it is sent, at once: the floor of any call. Its
/// thread runs where the caller's may, or on `cores`.
class Echo {
 public:
  explicit Echo(std::optional<cpu_set_t> cores = std::nullopt) {
    _listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {}, .sin_zero = {}};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(_listener, 1);
    getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &size);
    _client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    connect(_client, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int on = 1;
    setsockopt(_client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    _thread = std::thread([this, on, cores] {
      if (cores) sched_setaffinity(0, sizeof *cores, &*cores);
      const int peer = accept(_listener, nullptr, nullptr);
      setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      char bytes[16384];
      for (ssize_t got; (got = recv(peer, bytes, sizeof bytes, 0)) > 0;) {
        send(peer, bytes, static_cast<size_t>(got), MSG_NOSIGNAL);
      }
      close(peer);
    });
  }
  ~Echo() {
    shutdown(_client, SHUT_RDWR);
    _thread.join();
    close(_client);
    close(_listener);
  }

  /// Sends that many bytes, and takes them back.
  void RoundTrip(std::string_view bytes) {
    send(_client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    char back[16384];
    for (size_t got = 0; got < bytes.size();) {
      const ssize_t more = recv(_client, back, sizeof back, 0);
      if (more <= 0) return;
      got += static_cast<size_t>(more);
    }
  }

 private:
  int _listener = -1;
  int _client = -1;
  std::thread _thread;
};

double Median(std::vector<double>& values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

/// The median of that many round trips, in ms.
double RoundTrips(Echo& echo, const std::string& request, int count) {
  std::vector<double> trips;
  for (int i = 0; i < count; ++i) {
    const auto start = Clock::now();
    echo.RoundTrip(request);
    trips.push_back(Milliseconds(Clock::now() - start));
  }
  return Median(trips);
}

// A light call and a loopback round trip of the same request's size to a peer on the server's
// cores, taken in turn, so that both cross between the same cores and meet the machine as it is.
// Left to itself, the kernel put the peer now on another core, now on the caller's own, where a
// round trip crosses to no other core and takes a quarter of the time. Then, apart so that it
// warms none of the cores for a call, the round trip to a peer on the caller's own core.
void LightCall(benchmark::State& state) {
  try {
    const KeptCores kept;
    ServerProgram& server = ServerProgram::Instance();
    server.CallFromOwnCores();
    Player player(server.Port(), 0);
    Echo echo(server.ServerCores());
    const std::string request(player.LightCallBytes(), 'x');
    for (int i = 0; i < 200; ++i) {
      player.LightCall();
      echo.RoundTrip(request);
    }
    std::vector<double> calls;
    std::vector<double> trips;
    for (auto _ : state) {
      auto start = Clock::now();
      if (player.LightCall() != 200) throw Error("A light call failed.");
      const auto middle = Clock::now();
      echo.RoundTrip(request);
      const auto end = Clock::now();
      calls.push_back(Milliseconds(middle - start));
      trips.push_back(Milliseconds(end - middle));
      state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    const double call = Median(calls);
    const double trip = Median(trips);
    const int count = static_cast<int>(calls.size());
    cpu_set_t oneCore;
    CPU_ZERO(&oneCore);
    CPU_SET(sched_getcpu(), &oneCore);
    sched_setaffinity(0, sizeof oneCore, &oneCore);
    Echo beside(oneCore);
    const double besideTrip = RoundTrips(beside, request, count);
    state.counters["call_us"] = call * 1000;
    state.counters["round_trip_us"] = trip * 1000;
    state.counters["round_trips"] = call / trip;
    state.counters["one_core_us"] = besideTrip * 1000;
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}

struct Load {
  double rate = 0;                 // calls a second
  double p99 = 0;                  // ms
  double serverCores = 0;          // of processor time, on average
  double serverCpuPerCall = 0;     // µs
  double serverQueuedPerCall = 0;  // µs that its threads waited for a core, a call
  double callerCpuPerCall = 0;     // µs
  double callerQueuedPerCall = 0;  // µs that the callers waited for a core, a call
  size_t replyBytes = 0;           // the last
  int unavailable = 0;
  int failed = 0;
};

/// `clients` players, each on a thread and an address of its own, calling as fast as the server
/// answers for the load's time.
Load RunLoad(int clients, bool logins) {
  ServerProgram& server = ServerProgram::Instance();
  std::vector<std::unique_ptr<Player>> players;
  for (int i = 0; i < clients; ++i) players.push_back(std::make_unique<Player>(server.Port(), i));
  std::vector<std::vector<double>> times(clients);
  std::atomic<int> unavailable = 0;
  std::atomic<int> failed = 0;
  std::atomic<bool> go = false;
  std::vector<Scheduled> callerTimes(clients);
  std::vector<std::thread> threads;
  Clock::time_point end;
  for (int i = 0; i < clients; ++i) {
    threads.emplace_back([&, i] {
      server.CallFromOwnCores();
      while (!go) std::this_thread::yield();
      const Scheduled before = ScheduledFrom("/proc/thread-self/schedstat");
      while (Clock::now() < end) {
        const auto start = Clock::now();
        const int status = logins ? players[i]->LogIn() : players[i]->LightCall();
        times[i].push_back(Milliseconds(Clock::now() - start));
        if (status == 503) ++unavailable;
        if (status != 200) ++failed;
      }
      callerTimes[i] = ScheduledFrom("/proc/thread-self/schedstat") - before;
    });
  }
  const auto start = Clock::now();
  const double cpuBefore = server.CpuSeconds();
  const Scheduled serverBefore = server.SchedulerTimes();
  end = start + kLoadTime;
  go = true;
  for (std::thread& thread : threads) thread.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = server.CpuSeconds() - cpuBefore;
  const Scheduled serverTimes = server.SchedulerTimes() - serverBefore;
  Scheduled callers;
  for (const Scheduled& caller : callerTimes) callers += caller;

  std::vector<double> all;
  for (const auto& some : times) all.insert(all.end(), some.begin(), some.end());
  std::ranges::sort(all);
  const double calls = static_cast<double>(std::max<size_t>(all.size(), 1));
  return {.rate = static_cast<double>(all.size()) / seconds,
          .p99 = all.empty() ? 0 : all[all.size() * 99 / 100],
          .serverCores = cpu / seconds,
          .serverCpuPerCall = cpu * 1e6 / calls,
          .serverQueuedPerCall = serverTimes.queued * 1e6 / calls,
          .callerCpuPerCall = callers.running * 1e6 / calls,
          .callerQueuedPerCall = callers.queued * 1e6 / calls,
          .replyBytes = players.front()->LastReplyBytes(),
          .unavailable = unavailable,
          .failed = failed};
}

// One client's rate first, then `clients`' at once, in the same run.
void Throughput(benchmark::State& state, bool logins) {
  try {
    const int clients = static_cast<int>(state.range(0));
    Load one;
    Load many;
    for (auto _ : state) {
      one = RunLoad(1, logins);
      many = clients == 1 ? one : RunLoad(clients, logins);
      state.SetIterationTime(std::chrono::duration<double>(kLoadTime).count());
    }
    ServerProgram& server = ServerProgram::Instance();
    state.counters["calls_per_s"] = many.rate;
    state.counters["vs_one_client"] = many.rate / one.rate;
    state.counters["p99_ms"] = many.p99;
    state.counters["unavailable"] = many.unavailable;
    state.counters["failed"] = many.failed;
    state.counters["server_busy_cores"] = many.serverCores;
    state.counters["server_cpu_us"] = many.serverCpuPerCall;
    state.counters["server_cores"] = server.Cores();
    state.counters["reply_kB"] = many.replyBytes / 1024.0;
    state.counters["caller_cores"] = server.CallerCores();
    // Where a call's time went beside the server's own work: the callers' work, and the waits of
    // both sides for a core that something else held.
    state.counters["server_queued_us"] = many.serverQueuedPerCall;
    state.counters["caller_cpu_us"] = many.callerCpuPerCall;
    state.counters["caller_queued_us"] = many.callerQueuedPerCall;
    state.counters["one_player_queued_us"] = one.callerQueuedPerCall + one.serverQueuedPerCall;
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}

void LightCalls(benchmark::State& state) {
  Throughput(state, false);
}

void Logins(benchmark::State& state) {
  Throughput(state, true);
}

// What a client can make the server hold: its resident memory before and after each attack, each
// against a server of its own that keeps its players in a folder, as the game's does.

/// Where the memory benchmarks keep their players: `GLIMMERHALL_BENCH_DATA`, or a folder of the
/// system's for temporary files.
class BenchFolder {
 public:
  BenchFolder() {
    const char* chosen = std::getenv("GLIMMERHALL_BENCH_DATA");
    _path = (chosen ? fs::path(chosen) : fs::temp_directory_path()) /
            Format("glimmerhall-bench-{0}", getpid());
    fs::remove_all(_path);
    fs::create_directories(_path);
  }
  ~BenchFolder() { fs::remove_all(_path); }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  const fs::path& Path() const { return _path; }

 private:
  fs::path _path;
};

/// `count` jobs shared among `threads` callers of `server`, each told its job's number.
void Share(const ServerProgram& server, int count, int threads,
           const std::function<void(int)>& job) {
  std::atomic<int> next = 0;
  std::vector<std::thread> callers;
  for (int i = 0; i < threads; ++i) {
    callers.emplace_back([&] {
      server.CallFromOwnCores();
      for (int taken; (taken = next++) < count;) job(taken);
    });
  }
  for (std::thread& caller : callers) caller.join();
}

/// The server's memory after an attack of `count` calls, beside its memory after one first player.
void MeasureMemory(benchmark::State& state, int count, double budgetMB,
                   const std::function<void(ServerProgram&, int)>& attack) {
  try {
    const KeptCores kept;
    for (auto _ : state) {
      const BenchFolder folder;
      ServerProgram server(folder.Path());
      server.CallFromOwnCores();
      Player first(server.Port(), 1);
      const double before = server.ResidentMB();
      const auto start = Clock::now();
      attack(server, count);
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      // What stays, once the calls are answered.
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const double after = server.ResidentMB();
      state.SetIterationTime(seconds);
      state.counters["calls"] = count;
      state.counters["rss_before_MB"] = before;
      state.counters["rss_after_MB"] = after;
      state.counters["budget_MB"] = budgetMB;
      if (after > budgetMB) state.SkipWithError(Format("{0} MB is over the budget", after).c_str());
    }
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}

/// A loopback address of its own for each of a great many callers: 127.x.y.z, whose last byte is
/// neither 0 nor 255.
int AddressOf(int number) {
  return 1 + number / 254 * 256 + number % 254;
}

// 100,000 new players, each with an address of its own (so that no peer makes more than its few
// new accounts), log in and make a light call, and are gone.
void PlayersComeAndGo(benchmark::State& state) {
  MeasureMemory(state, static_cast<int>(state.range(0)), 160, [](ServerProgram& server, int count) {
    std::atomic<int> failed = 0;
    Share(server, count, 16, [&](int number) {
      Caller caller(server.Port(), AddressOf(1000 + number));
      const auto login = New<LoginMessage>();
      login->asid = Format("passer-by-{0}", number);
      std::string reply;
      if (caller.Post(RequestFor(server.Port(), *login), reply) != 200) {
        ++failed;
        return;
      }
      const auto light = New<ApplyChangesMessage>();
      light->requestMessage->st =
          ProtobufMessage::Deserialize<ResponseMessage>(
              std::span(reinterpret_cast<const uint8_t*>(reply.data()), reply.size()))
              ->SessionToken();
      if (caller.Post(RequestFor(server.Port(), *light), reply) != 200) ++failed;
    });
    if (failed > 0) throw Error(Format("{0} calls failed", failed.load()));
  });
}

/// The largest call of statistics that the server reads: as many as a client sends at once, of
/// long new keys, in a body of nearly 4 MB.
std::string LargestStatistics(int port, const std::string& session, uint32_t after) {
  constexpr size_t kEvents = 2000;
  const auto request = New<ApplyChangesMessage>();
  request->requestMessage->st = session;
  request->requestMessage->ct = "b";
  for (size_t i = 0; i < kEvents; ++i) {
    const auto event = New<UpdateUserStatChangeEventMessage>(
        static_cast<int64_t>(i), Format("{0}:{1}", after, i) + std::string(1990, 'k'), "");
    event->changeEventMessage->version = after + 1 + static_cast<uint32_t>(i);
    event->changeEventMessage->time = std::time(nullptr);
    request->requestMessage->changeEvents.push_back(New<SelfDescribingProtobufMessage>(*event));
  }
  return RequestFor(port, *request);
}

void LargestStatisticsCalls(benchmark::State& state) {
  MeasureMemory(state, static_cast<int>(state.range(0)), 64, [](ServerProgram& server, int count) {
    Caller caller(server.Port(), 2);
    const auto login = New<LoginMessage>();
    login->asid = "statistician";
    std::string reply;
    if (caller.Post(RequestFor(server.Port(), *login), reply) != 200)
      throw Error("The login failed.");
    const std::string session =
        ProtobufMessage::Deserialize<ResponseMessage>(
            std::span(reinterpret_cast<const uint8_t*>(reply.data()), reply.size()))
            ->SessionToken();
    uint32_t version = 1;
    for (int i = 0; i < count; ++i) {
      const std::string request = LargestStatistics(server.Port(), session, version);
      if (caller.Post(request, reply) != 200) throw Error("A call of statistics failed.");
      version += 2000;
    }
    if (caller.Post(RequestFor(server.Port(), *login), reply) != 200)
      throw Error("The last login failed.");
  });
}

/// A body of 4 MB that decodes into as many empty change events as it can hold: malformed, and
/// refused with a 400 without a token.
std::string MalformedBody(int port) {
  const auto request = New<ApplyChangesMessage>();
  request->requestMessage->changeEvents.resize((4 << 20) / 3 - 64);
  for (auto& event : request->requestMessage->changeEvents)
    event = New<SelfDescribingProtobufMessage>();
  return RequestFor(port, *request);
}

void MalformedBodies(benchmark::State& state) {
  MeasureMemory(state, static_cast<int>(state.range(0)), 96, [](ServerProgram& server, int count) {
    const std::string body = MalformedBody(server.Port());
    std::atomic<int> accepted = 0;
    Share(server, count, 8, [&](int number) {
      Caller caller(server.Port(), 10 + number % 8);
      std::string reply;
      if (caller.Post(body, reply) != 400) ++accepted;
    });
    if (accepted > 0) throw Error(Format("{0} bodies were not refused", accepted.load()));
  });
}

}  // namespace

BENCHMARK(PlayersComeAndGo)
    ->Name("Server/Memory/PlayersComeAndGo")
    ->Arg(100'000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(LargestStatisticsCalls)
    ->Name("Server/Memory/LargestStatisticsCalls")
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(MalformedBodies)
    ->Name("Server/Memory/MalformedBodies")
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK(LightCall)
    ->Name("Server/LightCall")
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(LightCalls)
    ->Name("Server/Throughput/LightCalls")
    ->Arg(1)
    ->Arg(8)
    ->Arg(64)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Logins)
    ->Name("Server/Throughput/Logins")
    ->Arg(8)
    ->Arg(64)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace Tarnix::Bench
