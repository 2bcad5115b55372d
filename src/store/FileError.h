#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace feedcaster {

// Why a data file could not be read or written, worded for the user: the file and the reason.
struct FileError {
    std::filesystem::path file;
    std::string reason;
    // The errno behind it, 0 when there is none.
    int errorNumber = 0;

    std::string Message() const { return file.string() + ": " + reason; }
};

// A value or the FileError that prevented it. The standard library gains std::expected only in
// C++23; this is the small part of it the stores need.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(FileError error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const FileError& error() const { return std::get<1>(state_); }

    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

private:
    std::variant<T, FileError> state_;
};

// The outcome of a save: nothing when the file was written, the error otherwise.
using SaveError = std::optional<FileError>;

}  // namespace feedcaster
