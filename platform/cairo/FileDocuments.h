#pragma once
// Document files drawn through cairo: a PDF or SVG page (vector, text kept as text) or a PNG image, and
// data files (CSV) whose bytes the program gives, each replacing the target's contents once whole
// (core/prf/FileReplacement), so a failed write leaves nothing behind. No Qt: the windowless export uses it
// as the window backend does.

#include <map>
#include <memory>

#include "core/base/Backend.h"

namespace platform::cairo {

class FileDocuments {
  public:
    FileDocuments();
    ~FileDocuments();
    // pixelRatio: image pixels per pel for PNG files.
    Device* Start(const FileDocument& document, double pixelRatio);
    bool End(Device* device);
    void Abort(Device* device);
    // A data file whose contents are given whole: no drawing, the same temporary file and rename.
    bool Write(const FileDocument& document);

    struct Open;

  private:
    std::map<Device*, std::unique_ptr<Open>> open_;
};

}  // namespace platform::cairo
