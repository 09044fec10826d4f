// Whole-process runs for the benchmarks that set the game beside a peer or
// an older build of itself: start a program, time it to its first shown
// frame, take its peak memory and its CPU time when it has gone.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Launch {
  std::string said;  // its standard output
  double firstFrameSeconds = -1;
  double wallSeconds = 0;
  double cpuSeconds = 0;  // user and system
  long peakKilobytes = 0;
  bool exited = false;  // with status 0
  bool ok = false;      // exited, and said "presented" when it was to show a frame
};

// Starts a program with `env` added to its environment and its standard
// error dropped; times it from the start until it says "presented" (when
// `shows`).
inline Launch launch(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env = {},
                     bool shows = true) {
  using Clock = std::chrono::steady_clock;
  Launch result;
  int out[2];
  if (pipe(out) != 0) return result;
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    if (int null = open("/dev/null", O_WRONLY); null >= 0) dup2(null, 2);
    close(out[0]);
    close(out[1]);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string said;
  char buf[4096];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) {
    said.append(buf, static_cast<std::size_t>(n));
    if (result.firstFrameSeconds < 0 && said.find("presented") != std::string::npos)
      result.firstFrameSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  result.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  result.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  result.peakKilobytes = usage.ru_maxrss;
  result.said = std::move(said);
  result.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  result.ok = result.exited && (!shows || result.firstFrameSeconds >= 0);
  return result;
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The milliseconds between shown frames, from the present probe's "frame NS"
// lines, leaving out the first `skip` frames (the room's building, fades).
inline std::vector<double> frameIntervals(const std::string& said, std::size_t skip) {
  std::vector<long long> at;
  for (std::size_t p = said.find("frame "); p != std::string::npos; p = said.find("frame ", p + 6))
    at.push_back(std::atoll(said.c_str() + p + 6));
  std::vector<double> ms;
  for (std::size_t i = std::max<std::size_t>(skip, 1); i < at.size(); ++i)
    ms.push_back(static_cast<double>(at[i] - at[i - 1]) * 1e-6);
  return ms;
}

}  // namespace bench
