#pragma once
#include "builder/file_list.h"
#include "shell/pick_row_source.h"

// The builder's file list as the rows of a pick window: each row shows the
// entry's name, size, date and time with its description, or with its 'A'
// field as the alternate text; a picked row marks its entry.
class FileListRows : public PickRowSource {
public:
    explicit FileListRows(FileList& list) : List(list) {}

    std::size_t RowCount() const override { return List.Count(); }
    std::string RowText(std::size_t row, bool alternate) const override { return List.RowText(row + 1, alternate); }
    void SetMarked(std::size_t row) override { List.GetRow(row + 1).Marked = true; }
    bool HasAlternate() const override { return List.HasAField; }

private:
    FileList& List;
};
