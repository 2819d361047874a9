#pragma once
#include "extractor/file_list.h"
#include "shell/pick_row_source.h"

// The extractor's rows as a pick window shows them: each from its second
// character (the first is the blank the marker column replaces).
class FileListRows : public PickRowSource {
public:
    explicit FileListRows(FileList& list) : List(list) {}

    std::size_t RowCount() const override { return List.Rows.size(); }
    std::string RowText(std::size_t row, bool) const override { return List.Rows[row].RowText.substr(1); }
    void SetMarked(std::size_t row) override { List.Rows[row].Marked = true; }

private:
    FileList& List;
};
