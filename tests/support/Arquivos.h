/*
 * Gives each test a private folder under the system temporary directory, removed with all its
 * contents when the TempDir goes away, and reads or writes whole files in binary mode.
 */
#pragma once
// A private temporary folder and whole-file reads and writes.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

class TempDir {
public:
    // The name joins two random_device values, so tests running at once are unlikely to pick the
    // same folder.
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("vorn-device-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // Errors go into ec, so the destructor never throws.
        std::filesystem::remove_all(path_, ec);
    }
    // Not copyable, so no two objects remove the same folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A file that cannot be opened reads as an empty string.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& data) {
    // Truncates any file already at that path.
    std::ofstream(path, std::ios::binary) << data;
}
