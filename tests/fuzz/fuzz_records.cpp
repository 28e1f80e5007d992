// Every wire record decoder, and the text helpers of the network editors, on arbitrary bytes.
// A record that decodes must encode to an image that decodes and encodes to the same bytes
// (the two halves of a codec cannot drift apart); anything else is a fault.

#include "link/records.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

template <typename R> void roundTrip(const QByteArray& input)
{
    R record;
    if (!decodeRecord(input, &record)) {
        if (input.size() >= int(R::kSize)) {
            std::abort(); // a full-length image must decode
        }
        return;
    }
    const QByteArray first = encodeRecord(record);
    R again;
    if (!decodeRecord(first, &again) || encodeRecord(again) != first) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    roundTrip<PacketHeader>(input);
    roundTrip<ModePinsCommand>(input);
    roundTrip<DacCommand>(input);
    roundTrip<SwitchCommand>(input);
    roundTrip<LevelCommand>(input);
    roundTrip<PositionCommand>(input);
    roundTrip<TestDynamicCommand>(input);
    roundTrip<IpAddressCommand>(input);
    roundTrip<ControlTask>(input);
    roundTrip<DeviceParameters>(input);
    roundTrip<AdcValue>(input);
    roundTrip<ZozideSettings>(input);
    roundTrip<CorrectionLine>(input);
    roundTrip<TimerConfigAllValue>(input);

    const QString text = QString::fromLatin1(input.left(64));
    ipBytesFromText(text);
    macBytesFromText(text);
    portFromText(text);
    timerChannelNameBytes(text);
    return 0;
}
