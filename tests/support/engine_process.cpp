// A child process of the engine binary with pipes on its standard input and
// output, read line by line with time-outs.
#include "support/engine_process.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

// Compares only the first prefix.size() characters, so a text shorter than the prefix never
// matches and an empty prefix matches every text.
bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// toChild carries the test's writes to the child's standard input and fromChild carries the
// child's standard output back; each side keeps one end of each pipe and closes the other.
EngineProcess::EngineProcess(const std::string& binary, const std::vector<std::string>& arguments) {
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
  // With SIGPIPE ignored, writing to an engine that has already exited makes write fail in sendRaw
  // instead of ending the whole test process.
  signal(SIGPIPE, SIG_IGN);
  pid_ = fork();
  if (pid_ == 0) {
    // Descriptors 0 and 1 are rewired before execv replaces the program, so the engine reads and
    // writes its usual standard streams.
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    close(toChild[1]);
    close(fromChild[0]);
    std::vector<char*> argv;
    // argv[0] is the binary path itself, then the arguments, then the null entry execv needs to
    // find the end.
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    // Reached only when execv fails; _exit skips the copied parent's exit handlers, and waitExit
    // later reports 127.
    _exit(127);
  }
  // The parent must drop its copy of the child's write end, or reads would never see end of output
  // after the engine exits.
  close(toChild[0]);
  close(fromChild[1]);
  input_ = toChild[1];
  output_ = fromChild[0];
}

// Closing input first lets an engine that stops at end of input quit by itself; after five seconds
// it is killed and reaped.
EngineProcess::~EngineProcess() {
  closeInput();
  if (pid_ > 0 && waitExit(5000) == -1) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (output_ >= 0) close(output_);
}

void EngineProcess::sendRaw(const std::string& bytes) {
  if (input_ < 0) return;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(input_, bytes.data() + done, bytes.size() - done);
    // A failed or zero-byte write abandons the rest of the bytes without reporting it.
    if (n <= 0) return;
    done += size_t(n);
  }
}

void EngineProcess::send(const std::string& line) { sendRaw(line + "\n"); }

void EngineProcess::closeInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

// One deadline covers the whole call, however many partial reads it takes; bytes after the last
// line feed stay in buffer_ for the next call.
bool EngineProcess::readLine(std::string& line, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    size_t end = buffer_.find('\n');
    if (end != std::string::npos) {
      line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return true;
    }
    int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                       deadline - std::chrono::steady_clock::now())
                       .count());
    if (left <= 0 || output_ < 0) return false;
    pollfd fd{output_, POLLIN, 0};
    if (poll(&fd, 1, left) <= 0) return false;
    char chunk[4096];
    ssize_t n = read(output_, chunk, sizeof chunk);
    // At end of output a final piece without a line feed is still returned once as a line; the
    // next call then returns false.
    if (n <= 0) {
      if (!buffer_.empty()) {
        line = buffer_;
        buffer_.clear();
        return true;
      }
      return false;
    }
    buffer_.append(chunk, size_t(n));
  }
}

// The deadline spans the whole call and only the remainder is passed to readLine; found_ tells a
// match from a time-out or end of output, since the lines are returned either way.
std::vector<std::string> EngineProcess::readUntil(const std::string& prefix, int timeoutMs) {
  std::vector<std::string> lines;
  std::string line;
  found_ = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                       deadline - std::chrono::steady_clock::now())
                       .count());
    if (left <= 0 || !readLine(line, left)) break;
    lines.push_back(line);
    if (startsWith(line, prefix)) {
      found_ = true;
      break;
    }
  }
  return lines;
}

std::vector<std::string> EngineProcess::readAll(int timeoutMs) {
  std::vector<std::string> lines;
  std::string line;
  while (readLine(line, timeoutMs)) lines.push_back(line);
  return lines;
}

// Polls every 10 ms without blocking, so 10000 ms allows 1001 checks. Death by a signal reports
// 128 plus its number, so SIGKILL (9) gives 137. pid_ is reset so the destructor does not wait
// again.
int EngineProcess::waitExit(int timeoutMs) {
  if (pid_ <= 0) return -1;
  for (int waited = 0; waited <= timeoutMs; waited += 10) {
    int status;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    usleep(10000);
  }
  return -1;
}


bool containsLine(const std::vector<std::string>& lines, const std::string& prefix) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return startsWith(l, prefix); });
}

int countLines(const std::vector<std::string>& lines, const std::string& prefix) {
  return int(std::count_if(lines.begin(), lines.end(),
                           [&](const std::string& l) { return startsWith(l, prefix); }));
}

// All input is written and then closed, so the engine sees end of input; a nonzero exit fails the
// current test, but the lines are still returned.
std::vector<std::string> runScript(const std::vector<std::string>& input, const std::string& binary,
                                   const std::vector<std::string>& arguments) {
  EngineProcess engine(binary, arguments);
  for (const auto& line : input) engine.send(line);
  engine.closeInput();
  auto lines = engine.readAll(60000);
  // A sanitizer report ends the engine with a failing status.
  const int status = engine.waitExit(10000);
  if (status != 0) ADD_FAILURE() << "engine exited with status " << status;
  return lines;
}
