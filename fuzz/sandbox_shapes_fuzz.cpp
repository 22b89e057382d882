// Data-set files of every table the sandbox serves (one text file per table: a header line of
// column names, then one row per line), as a tester or a damaged checkout leaves them.
// Input: the table's name up to the first line feed (an unknown name: the byte picks a table of
// the catalogue), then the file's text.
// Checks: a file is loaded or refused with a reason; every row loaded holds one cell per column,
// fixed-width cells their width on the wire, and its cells read back by name.
#include "sandbox/SandboxTable.h"
#include "sandbox/TableShapes.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using fuzz_support::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t line = input.find('\n');
    const std::string_view name = input.substr(0, line);
    const std::string_view text = line == std::string_view::npos ? std::string_view() : input.substr(line + 1);
    const auto& shapes = CatalogueShapes();
    Check(!shapes.empty());
    const TableShape* shape = FindTableShape(name);
    if (!shape)
        shape = &shapes[size > 0 ? data[0] % shapes.size() : 0];

    SandboxTable table(*shape);
    std::string error;
    if (!table.LoadText(text, &error)) {
        Check(!error.empty());
        return 0;
    }
    for (const auto& [id, row] : table.Rows()) {
        Check(row.id == id);
        Check(row.cells.size() == shape->columns.size());
        for (std::size_t c = 0; c < shape->columns.size(); ++c) {
            const int width = ColumnWireWidth(shape->columns[c]);
            if (width > 0)
                Check(row.cells[c].size() == static_cast<std::size_t>(width));
            Check(table.Cell(row, shape->columns[c].name) == row.cells[c]);
        }
    }
    return 0;
}
