#pragma once
// The timing list the port and layout dialogs offer: the built-in table plus the timings the user
// added, kept per device in "InputResolution.ini" (binary despite its name). Each dialog owns one.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/BaseFileManager.h"
#include "model/Timing.h"

namespace quorlen {

class CResolutionManager : public CBaseFileManager {
public:
    // Starts with the built-in input timings; the file is read only by an explicit Load.
    CResolutionManager();

    // Merges the stored timings of the current device (or of `path`) into the list. Whatever is read,
    // the manager's own path becomes the current device's file. Returns 1, or 0 when the file is
    // missing, unreadable or shorter than one record (the list is then unchanged).
    int Load(const std::filesystem::path* path, int scramble) override;
    // Writes the whole list, built-ins included. Returns 1, or 0 when the file cannot be written.
    int Save(const std::filesystem::path* path, int scramble) override;

    void LoadBuiltInTimings();
    void LoadOutputTimings();

    // Returns the index where the timing went, or -1 for zero width or height or a duplicate.
    int AddTiming(bool noSave, const tagTiming& timing);
    int Find(const tagTiming& timing) const;
    void Remove(const tagTiming& timing);
    void SetAt(int index, const tagTiming& timing);
    int GetCount() const;
    // A record of zeros for an index outside the list.
    tagTiming GetAt(int index) const;

    // "<width> x <height> @<refresh>Hz".
    static std::string FormatTiming(const tagTiming& timing);
    // Empty for an index outside the list.
    std::optional<std::string> FormatAt(int index) const;

    // The first built-in input timing with that width, height and refresh, or a record of zeros.
    static tagTiming FindBuiltInTiming(int width, int height, int refresh);

    // "<current device folder>/InputResolution.ini".
    static std::filesystem::path StoreFile();

private:
    bool IsIndex(int index) const;

    std::vector<tagTiming> m_timings;
};

} // namespace quorlen
