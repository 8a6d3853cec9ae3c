// An in-memory file system for the save archive, with failures on demand:
// a write that stops after a number of bytes, a failed flush, rename, copy or folder sync,
// and symbolic links.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "save/SaveFileIO.h"

namespace test {

class MemoryFileIO : public ISaveFileIO {
public:
    struct Handle {
        std::string path;
        bool writing;
        size_t position;
        std::vector<uint8_t> bytes;
    };

    void* Open(const char* path, const char* mode) override {
        const bool writing = mode[0] == 'w';
        if (writing && failOpenForWrite) return nullptr;
        if (!writing && files.find(path) == files.end()) return nullptr;
        auto* h = new Handle{path, writing, 0, {}};
        if (writing)
            files[path].clear();
        else
            h->bytes = files[path];
        return h;
    }
    size_t Read(void* file, void* buffer, size_t bytes) override {
        auto* h = static_cast<Handle*>(file);
        const size_t n = std::min(bytes, h->bytes.size() - h->position);
        if (n) std::memcpy(buffer, h->bytes.data() + h->position, n);
        h->position += n;
        return n;
    }
    size_t Write(void* file, const void* buffer, size_t bytes) override {
        auto* h = static_cast<Handle*>(file);
        size_t n = bytes;
        if (writeLimit >= 0) {
            const size_t room = size_t(writeLimit) > written ? size_t(writeLimit) - written : 0;
            n = std::min(n, room);
        }
        const uint8_t* p = static_cast<const uint8_t*>(buffer);
        // Bytes reach the file as they are written, like a real disk that fills up.
        files[h->path].insert(files[h->path].end(), p, p + n);
        written += n;
        return n;
    }
    bool Flush(void*) override { return !failFlush; }
    bool Close(void* file) override {
        delete static_cast<Handle*>(file);
        return !failClose;
    }
    bool Rename(const char* from, const char* to) override {
        if (failRename || files.find(from) == files.end()) return false;
        files[to] = files[from];
        files.erase(from);
        renamesAndSyncs.push_back(std::string("rename ") + from + " " + to);
        return true;
    }
    bool SyncFolder(const char* path) override {
        renamesAndSyncs.push_back(std::string("sync ") + path);
        return !failSyncFolder;
    }
    bool Exists(const char* path) override { return files.find(path) != files.end(); }
    bool Remove(const char* path) override { return files.erase(path) > 0; }
    bool KeepCopy(const char* from, const char* to) override {
        if (failKeepCopy || files.find(from) == files.end() || files.find(to) != files.end()) return false;
        files[to] = files[from];
        renamesAndSyncs.push_back(std::string("copy ") + from + " " + to);
        return true;
    }
    std::string WriteTarget(const char* path) override {
        const auto link = links.find(path);
        return link == links.end() ? path : link->second;
    }

    std::map<std::string, std::vector<uint8_t>> files;
    long writeLimit = -1;  // total bytes that may still be written, -1 no limit
    size_t written = 0;
    bool failOpenForWrite = false;
    bool failFlush = false;
    bool failClose = false;
    bool failRename = false;
    bool failSyncFolder = false;
    bool failKeepCopy = false;
    // Symbolic links: path -> the file it leads to.
    std::map<std::string, std::string> links;
    // Every rename, copy and folder sync, in order: "rename FROM TO", "copy FROM TO", "sync PATH".
    std::vector<std::string> renamesAndSyncs;
};

}  // namespace test
