// The DCP frame reader: any bytes, never a crash or a read past the frame; an
// Identify answer it accepts is read again the same once written anew.
#include "FuzzInput.h"
#include "dcp/DcpFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace Dcp;
    const Decoded decoded = decode(fuzzBytes(data, size));
    if (decoded.kind != Decoded::Kind::Identify)
        return 0;
    const QByteArray written = identifyResponse(MacAddress{}, decoded.device, decoded.xid);
    // Written anew, every block has its header and pad, so a full frame may outgrow the limit.
    if (written.size() > maxFrameSize)
        return 0;
    const Decoded again = decode(written);
    FUZZ_CHECK(again.kind == Decoded::Kind::Identify);
    FUZZ_CHECK(again.xid == decoded.xid);
    FUZZ_CHECK(again.device.mac == decoded.device.mac);
    FUZZ_CHECK(again.device.stationName == decoded.device.stationName);
    FUZZ_CHECK(again.device.typeOfStation == decoded.device.typeOfStation);
    FUZZ_CHECK(again.device.ip.has_value() == decoded.device.ip.has_value());
    FUZZ_CHECK(!decoded.device.ip || *again.device.ip == *decoded.device.ip);
    FUZZ_CHECK(again.device.deviceRole == decoded.device.deviceRole);
    FUZZ_CHECK(again.device.vendorId == decoded.device.vendorId && again.device.deviceId == decoded.device.deviceId);
    return 0;
}
