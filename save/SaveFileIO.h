// The file operations the save archive uses, behind a seam so that a test can
// make a write fail part-way; StdSaveFileIO is the real one (C stdio).
#pragma once

#include <cstddef>
#include <string>

class ISaveFileIO {
public:
    virtual ~ISaveFileIO() {}

    // An opened file, or null. mode is "rb" or "wb".
    virtual void* Open(const char* path, const char* mode) = 0;
    // Bytes actually read / written.
    virtual size_t Read(void* file, void* buffer, size_t bytes) = 0;
    virtual size_t Write(void* file, const void* buffer, size_t bytes) = 0;
    // Pushes written bytes to the disk; false on failure.
    virtual bool Flush(void* file) = 0;
    // Closes the file; false when buffered bytes could not be written.
    virtual bool Close(void* file) = 0;
    // Moves from over to, replacing to if it exists.
    virtual bool Rename(const char* from, const char* to) = 0;
    // Pushes the folder that holds path to the disk, so that a file just renamed into it
    // is still there after a power cut; true where the system has nothing more to do.
    virtual bool SyncFolder(const char* path) = 0;
    virtual bool Exists(const char* path) = 0;
    virtual bool Remove(const char* path) = 0;
    // Gives the file at from a second name to (a hard link where the system has one, a
    // complete copy otherwise); never replaces an existing to. False on any failure,
    // leaving no partial to behind.
    virtual bool KeepCopy(const char* from, const char* to) = 0;
    // The file a write to path must replace: path itself, or the file a symbolic link
    // at path leads to, so that the link stays and its target is updated.
    virtual std::string WriteTarget(const char* path) = 0;
};

class StdSaveFileIO : public ISaveFileIO {
public:
    void* Open(const char* path, const char* mode) override;
    size_t Read(void* file, void* buffer, size_t bytes) override;
    size_t Write(void* file, const void* buffer, size_t bytes) override;
    bool Flush(void* file) override;
    bool Close(void* file) override;
    bool Rename(const char* from, const char* to) override;
    bool SyncFolder(const char* path) override;
    bool Exists(const char* path) override;
    bool Remove(const char* path) override;
    bool KeepCopy(const char* from, const char* to) override;
    std::string WriteTarget(const char* path) override;

    // The process-wide instance every archive uses unless told otherwise.
    static StdSaveFileIO& Instance();
};

// The folder part of a file path: "." for a bare name, "/" for a file in the root.
std::string FolderOf(const char* path);
