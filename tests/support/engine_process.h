// Drives the real engine binary over its standard input and output, the way a
// GUI does: write lines, read lines with a time-out.
#pragma once

#include <string>
#include <vector>

class EngineProcess {
 public:
  explicit EngineProcess(const std::string& binary = MORVANE_BINARY,
                         const std::vector<std::string>& arguments = {});
  ~EngineProcess();
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  void send(const std::string& line);  // appends the line feed
  void sendRaw(const std::string& bytes);
  void closeInput();
  // The next output line (without its line feed); false on time-out or end of output.
  bool readLine(std::string& line, int timeoutMs = 10000);
  // Reads lines until one starts with `prefix`; returns every line read, that one last.
  std::vector<std::string> readUntil(const std::string& prefix, int timeoutMs = 20000);
  // Reads until the process closes its output; returns every line.
  std::vector<std::string> readAll(int timeoutMs = 20000);
  // Waits for the process to end; returns its exit status or -1 on time-out.
  int waitExit(int timeoutMs = 10000);
  bool found() const { return found_; }  // whether readUntil last found its line

 private:
  int pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string buffer_;
  bool found_ = false;
};

bool startsWith(const std::string& text, const std::string& prefix);
bool containsLine(const std::vector<std::string>& lines, const std::string& prefix);
int countLines(const std::vector<std::string>& lines, const std::string& prefix);
// Runs the binary on a whole script (input then end of input) and returns its output.
std::vector<std::string> runScript(const std::vector<std::string>& input,
                                   const std::string& binary = MORVANE_BINARY,
                                   const std::vector<std::string>& arguments = {});
