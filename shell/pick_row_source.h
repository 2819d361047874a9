#pragma once
#include <cstddef>
#include <string>

// The rows a pick window shows and marks. Rows count from 0.
class PickRowSource {
public:
    virtual ~PickRowSource() = default;
    virtual std::size_t RowCount() const = 0;
    // The text of a row as bytes, without the marker column. alternate asks
    // for the row's second text (the builder's 'A' field instead of the
    // description).
    virtual std::string RowText(std::size_t row, bool alternate) const = 0;
    // Called for every marked row when the window ends with ENTER.
    virtual void SetMarked(std::size_t row) = 0;
    // The rows have a second text worth switching to.
    virtual bool HasAlternate() const { return false; }
};
