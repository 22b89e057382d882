// The class tag and table name of a record block from the clipboard or a drop, read without
// loading the block (GetTransferNames, the paste and drop checks), over any bytes.
// Checks: nothing is read past the block (the input is copied into a buffer of exactly its size);
// a block the container loads gives the names the container holds; a version other than 1 gives
// the class tag only; names never hold the NUL that ends them.
#include "tables/DataDriver.h"
#include "tables/RecordTransfer.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>

namespace {

using fuzz_support::Check;

class BlockData final : public RecordDataObject {
public:
    explicit BlockData(DataBlock block) : block_(std::move(block)) {}
    std::optional<DataBlock> GetRecordBlock() const override { return block_; }

private:
    DataBlock block_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const DataBlock block(data, data + size);
    QString table;
    QString tag;
    const bool read = ReadTransferNames(block, table, tag);
    Check(!table.contains(QChar(0)) && !tag.contains(QChar(0)));
    if (!read)
        Check(table.isEmpty());

    QString dropTable;
    QString dropTag;
    const BlockData drop(block);
    Check(GetTransferNames(&drop, dropTable, dropTag) == read);
    Check(dropTable == table && dropTag == tag);

    CDataDriver loaded;
    if (loaded.Load(block) == 1) {
        Check(read);
        Check(table == loaded.TableName() && tag == loaded.ClassTag());
    } else if (read && size >= 4 && !(data[0] == 1 && data[1] == 0 && data[2] == 0 && data[3] == 0)) {
        Check(table.isEmpty());
    }
    return 0;
}
