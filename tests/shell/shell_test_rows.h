#pragma once
#include <string>
#include <vector>
#include "shell/pick_row_source.h"

// Rows held in vectors; marks written back are kept in Marked.
struct VectorRows : PickRowSource {
    std::vector<std::string> Texts;
    std::vector<std::string> Alternates;
    std::vector<bool> Marked;
    bool Alternate = false;
    int SetMarkedCalls = 0;

    explicit VectorRows(std::vector<std::string> texts, std::vector<std::string> alternates = {})
        : Texts(std::move(texts)), Alternates(std::move(alternates)), Marked(Texts.size(), false) {
        // HasAlternate reports this field, which starts true only when alternate texts were given;
        // it is public, so a test can still turn it off.
        Alternate = !Alternates.empty();
    }
    std::size_t RowCount() const override { return Texts.size(); }
    std::string RowText(std::size_t row, bool alternate) const override {
        // The alternate text is used only if it is asked for and alternates exist; otherwise the
        // main text is returned.
        return alternate && !Alternates.empty() ? Alternates[row] : Texts[row];
    }
    void SetMarked(std::size_t row) override {
        Marked[row] = true;
        ++SetMarkedCalls;
    }
    bool HasAlternate() const override { return Alternate; }
};

// Rows "row 01" ... "row NN".
inline std::vector<std::string> NumberedRows(int count) {
    std::vector<std::string> rows;
    // A count of 12 gives "row 01" to "row 09" and then "row 10" to "row 12". A count of zero or
    // less gives an empty list.
    for (int i = 1; i <= count; ++i)
        rows.push_back(std::string("row ") + (i < 10 ? "0" : "") + std::to_string(i));
    return rows;
}
