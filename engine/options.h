// The UCI options, one row each: what "uci" lists, what "setoption" looks up
// and applies, and the raw value "bench" puts aside and back.
#pragma once

#include <cstddef>

enum class OptionType { Spin, Check, String, Combo, Button };

struct EngineOption {
  const char* name = "";
  OptionType type = OptionType::Button;
  const char* defaultText = nullptr;  // check, string and combo options
  int defaultNumber = 0;              // spin options
  int (*computedDefault)() = nullptr;  // a spin default known only at run time
  int minimum = 0, maximum = 0;
  const char* choices = nullptr;  // combo options: "a var b var c"
  bool tablebaseOption = false;
  // An empty value is a value: "setoption name Book File value" closes the book.
  bool emptyValueAllowed = false;
  // The value as "setoption" gives it, with its leading integer (0 if none).
  void (*apply)(const char* value, int number) = nullptr;
  // The setting in its own terms, for a caller that changes it for a while
  // and puts it back exactly (null for options nobody saves).
  int (*read)() = nullptr;
  void (*write)(int value) = nullptr;
};

// The option of that name (case ignored), or null.
const EngineOption* findOption(const char* name);
// The tablebase options only when the library loaded.
void printOptions();
