// Fake back ends for the core: arrays and queues that record what the core did.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/devices.h"
#include "runtime/console_io.h"

namespace gav::testing {

// A queue of key bytes; once it is empty every read is a break request.
class FakeKeyboard : public Keyboard {
 public:
  FakeKeyboard() = default;
  explicit FakeKeyboard(std::vector<std::uint8_t> keys) : keys_(keys.begin(), keys.end()) {}
  void Type(std::initializer_list<std::uint8_t> keys) { keys_.insert(keys_.end(), keys); }
  void Type(std::string_view text) { keys_.insert(keys_.end(), text.begin(), text.end()); }
  void Extended(std::uint8_t scan_code) { keys_.insert(keys_.end(), {0, scan_code}); }
  void RequestBreak() { break_pending_ = true; }

  bool KeyWaiting() override { return break_pending_ || !keys_.empty(); }
  int ReadKey() override {
    if (break_pending_ || keys_.empty()) {
      break_pending_ = true;
      return kBreakRequest;
    }
    const std::uint8_t key = keys_.front();
    keys_.pop_front();
    return key;
  }
  bool BreakPending() override { return break_pending_; }
  void DiscardTypeAhead() override { keys_.clear(); }

  std::size_t KeysLeft() const { return keys_.size(); }

 private:
  std::deque<std::uint8_t> keys_;
  bool break_pending_ = false;
};

// An 80-column text screen with a transcript of every operation.
//   transcript: text as written, "\r\n" for NewLine, "\b" for CursorBack, "\f" for ClearScreen
class FakeConsole : public Console {
 public:
  void Write(std::string_view text) override {
    transcript += text;
    for (char c : text) {
      Line().resize(std::max<std::size_t>(Line().size(), column_ + 1), ' ');
      Line()[column_] = c;
      if (++column_ == 80) {
        column_ = 0;
        ++row_;
      }
    }
  }
  void NewLine() override {
    transcript += "\r\n";
    column_ = 0;
    ++row_;
  }
  void CursorBack() override {
    transcript += "\b";
    if (column_ > 0) --column_;
  }
  void ClearScreen() override {
    transcript += "\f";
    lines.clear();
    row_ = column_ = 0;
  }
  // The screen's lines, trailing blanks kept as written.
  std::vector<std::string> lines;
  std::string transcript;

 private:
  std::string& Line() {
    if (lines.size() <= row_) lines.resize(row_ + 1);
    return lines[row_];
  }
  std::size_t row_ = 0;
  std::size_t column_ = 0;
};

// Records each presented page and the open/close calls.
class FakeDisplay : public Display {
 public:
  void Open() override { events.push_back("open"); }
  void Present(const HerculesPage& page) override {
    events.push_back("present");
    frames.push_back(page);
  }
  void Close() override { events.push_back("close"); }
  void SetTitle(std::string_view name) override { title = name; }
  std::vector<std::string> events;
  std::vector<HerculesPage> frames;
  std::string title;
};

// Files held in memory; a path may instead carry a DOS error code for a step.
class FakeFileSystem : public FileSystem {
 public:
  struct File {
    std::vector<std::uint8_t> bytes;
    int open_error = 0;
    int read_error = 0;
    int close_error = 0;
  };
  std::map<std::string, File, std::less<>> files;
  std::vector<std::uint8_t> standard_input;
  std::vector<std::string> opened;  // every path passed to Open
  int open_handles = 0;

  OpenResult Open(std::string_view path) override {
    opened.emplace_back(path);
    if (path.empty()) return {kStandardInputHandle, 0};
    auto it = files.find(path);
    if (it == files.end()) return {-1, 2};
    if (it->second.open_error != 0) return {-1, it->second.open_error};
    handles_.push_back(&it->second);
    ++open_handles;
    return {static_cast<int>(handles_.size()) + kLastStandardHandle, 0};
  }
  ReadResult Read(int handle, std::span<std::uint8_t> buffer) override {
    const std::vector<std::uint8_t>& source = handle == kStandardInputHandle
                                                  ? standard_input
                                                  : handles_.at(handle - kFirstFileHandle)->bytes;
    if (handle != kStandardInputHandle && handles_.at(handle - kFirstFileHandle)->read_error != 0)
      return {0, handles_.at(handle - kFirstFileHandle)->read_error};
    const std::size_t count = std::min(buffer.size(), source.size());
    std::copy_n(source.begin(), count, buffer.begin());
    return {count, 0};
  }
  int Close(int handle) override {
    --open_handles;
    return handles_.at(handle - kFirstFileHandle)->close_error;
  }

 private:
  std::vector<File*> handles_;
};

// Entries in the order given; a pattern is matched by the test's own rule.
class FakeDirectory : public DirectorySearch {
 public:
  std::vector<std::string> names;
  std::vector<std::string> patterns;  // every pattern passed to FindFirst
  std::vector<std::uint8_t> masks;
  bool FindFirst(std::string_view pattern, std::uint8_t mask, SearchRecord& record) override {
    patterns.emplace_back(pattern);
    masks.push_back(mask);
    next_ = 0;
    return FindNext(record);
  }
  bool FindNext(SearchRecord& record) override {
    if (next_ >= names.size()) return false;
    record.name = names[next_++];
    return true;
  }

 private:
  std::size_t next_ = 0;
};

// A byte vector and a settable status byte.
class RecordingPrinter : public PrinterPort {
 public:
  std::vector<std::uint8_t> bytes;
  std::uint8_t status = 0x90;
  int opens = 0;
  int closes = 0;
  std::uint8_t ReadStatus() override { return status; }
  void Open() override { ++opens; }
  std::uint8_t PrintCharacter(std::uint8_t byte) override {
    bytes.push_back(byte);
    return status;
  }
  void Close() override { ++closes; }
};

// (hertz, milliseconds) pairs: a tone's span, or 0 Hz for silence.
class FakeSpeaker : public Speaker {
 public:
  std::vector<std::pair<unsigned, unsigned>> spans;
  unsigned sounding = 0;
  void Sound(unsigned hertz) override { sounding = hertz; }
  void NoSound() override { sounding = 0; }
  void Delay(unsigned milliseconds) override { spans.emplace_back(sounding, milliseconds); }
};

class StringOutput : public StandardOutput {
 public:
  std::string text;
  void Write(std::string_view t) override { text += t; }
};

class FakeMemoryPool : public MemoryPool {
 public:
  bool available = true;
  bool Reserve(std::size_t) override { return available; }
};

// Every fake, and the Devices bundle over them.
// A console for a routine that takes one but, in the test, reads no key and
// writes nothing (a load that no break interrupts).
inline ConsolePort QuietConsole() {
  static FakeKeyboard keyboard;
  static FakeConsole console;
  return ConsolePort{keyboard, console};
}

struct FakeDevices {
  FakeKeyboard keyboard;
  FakeConsole console;
  FakeDisplay display;
  FakeFileSystem files;
  FakeDirectory directory;
  RecordingPrinter printer;
  FakeSpeaker speaker;
  StringOutput standard_output;
  FakeMemoryPool memory;

  Devices All() {
    return Devices{keyboard, console, display,         files,  directory,
                   printer,  speaker, standard_output, memory, files};
  }
  ConsolePort Port() { return ConsolePort{keyboard, console}; }
};

}  // namespace gav::testing
