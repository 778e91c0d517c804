#pragma once
// How to ask for a whole-configuration run: its flags, group bits and the request itself. The
// engine lives in src/transfer, above the data module; everything below it asks through this
// one struct, written as {.flags = XFER_FROM_FILE, .fileName = name}.
#include <QByteArray>
#include <functional>

namespace transfer {

// Direction and options of one run (several may be set; an item handles them in the order
// from-file, from-ECU, to-file, to-ECU).
constexpr unsigned XFER_FROM_FILE = 0x01;
constexpr unsigned XFER_FROM_ECU = 0x02;
constexpr unsigned XFER_TO_FILE = 0x04;
constexpr unsigned XFER_TO_ECU = 0x08;
constexpr unsigned XFER_CHECK_INJECTOR = 0x10;
constexpr unsigned XFER_CLEAR_MARK = 0x20;
constexpr unsigned XFER_FROM_PACKED_RESOURCE = 0x40;

// Item groups; an item runs when its own mask and the run's mask share a bit.
constexpr unsigned XFER_GROUP_GENERAL = 0x01;
constexpr unsigned XFER_GROUP_KMAP = 0x02;
constexpr unsigned XFER_GROUP_PETROL_TIMES = 0x04;
constexpr unsigned XFER_GROUP_INSTALLATION = 0x10;
constexpr unsigned XFER_GROUP_FUEL = 0x20;
constexpr unsigned XFER_GROUP_INJECTOR = 0x40;
constexpr unsigned XFER_ALL_GROUPS = 0x7fffffff;
// The groups of the K map's own item: a run whose mask shares one of them moves the K map.
constexpr unsigned XFER_GROUPS_OF_KMAP_ITEM = XFER_GROUP_KMAP | XFER_GROUP_FUEL | XFER_GROUP_INJECTOR;

// Arguments of one run.
struct TransferRequest {
    unsigned flags = 0;    // XFER_* bits
    QByteArray fileName{}; // for XFER_FROM_FILE / XFER_TO_FILE (8-bit); may be empty
    int resourceId = 0;    // default configuration number; 0 none
    unsigned groupMask = XFER_ALL_GROUPS;
    bool notify = true; // send progress messages
    // With XFER_CHECK_INJECTOR: set true when the run ended because the person declined the
    // injector question (before anything of the run was written). May be null.
    bool *injectorDeclined = nullptr;
};

// Runs a request; true = completed.
using TransferFn = std::function<bool(const TransferRequest &)>;

} // namespace transfer
