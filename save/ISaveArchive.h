// ISaveArchive: the store of the game's replay records. Everything outside
// save/ holds only this interface; SaveArchive is the file-backed one.
#pragma once

class ISaveArchive {
public:
    virtual ~ISaveArchive() {}

    // Adds an item (compressed) at the end of the list. False when the list
    // or the pool is full or compression fails.
    virtual bool AppendItem(const void* data, int length) = 0;
    // Removes item index; later items move up one place. Always false.
    virtual bool RemoveItem(int index) = 0;
    // On entry length is the buffer's capacity. On success the item is
    // decompressed into buffer and length is its size; else length is 0.
    virtual bool GetItem(int index, void* buffer, int& length) = 0;
    // Writes the archive to path when it changed since the last read or write.
    virtual bool WriteFile(const char* path) = 0;
    // Replaces the contents with those of the file at path.
    virtual bool ReadFile(const char* path) = 0;
    // Exchanges the list positions of two items.
    virtual bool SwapItems(int a, int b) = 0;
    // The entry of an item, or -1 in all three for a missing item.
    virtual void DescribeItem(int index, int& offset, int& storedSize, int& plainSize) = 0;
    // Removes every item whose stored bytes equal an earlier item's; true if
    // any was removed.
    virtual bool RemoveDuplicates() = 0;
};
