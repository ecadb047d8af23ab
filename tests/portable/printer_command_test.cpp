// The command channel's bytes: the printer commands, the SNMP requests that carry them to a print
// server, and the decoder of the server's responses, which come from the network.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/printer_command.h"
#include "comm/snmp_packet.h"
#include "comm/snmp_reply.h"

namespace {

using zel::CommandBytes;
using zel::SnmpReply;

// Six bytes long. In a request it sits at offsets 7 to 12, which the masking test relies on.
const std::string kCommunity = "abcdef";

CommandBytes Bytes(std::initializer_list<int> values) {
    CommandBytes bytes;
    for (int value : values) bytes.push_back(static_cast<uint8_t>(value));
    return bytes;
}

CommandBytes Join(std::initializer_list<CommandBytes> parts) {
    CommandBytes joined;
    for (const CommandBytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// One BER element, its length in the shortest form.
CommandBytes Tlv(uint8_t tag, const CommandBytes& content) {
    CommandBytes element = {tag};
    // Contents below 0x80 bytes take a one-byte length. Larger ones take 0x82 and two big-endian
    // bytes, enough for every size built here.
    if (content.size() < 0x80) {
        element.push_back(static_cast<uint8_t>(content.size()));
    } else {
        element.push_back(0x82);
        element.push_back(static_cast<uint8_t>(content.size() >> 8));
        element.push_back(static_cast<uint8_t>(content.size()));
    }
    element.insert(element.end(), content.begin(), content.end());
    return element;
}

// The value is cut to one content byte; every value used here is small.
CommandBytes Integer(int value) { return Tlv(0x02, {static_cast<uint8_t>(value)}); }

// A GetResponse with the given error fields and bindings.
CommandBytes Response(int errorStatus, int errorIndex, const CommandBytes& bindings) {
    // Builds a SEQUENCE of version 0, the community and a GetResponse (0xA2). The GetResponse
    // holds request id 1, the error status, the error index and the list of bindings.
    return Tlv(0x30,
               Join({Integer(0), Tlv(0x04, CommandBytes(kCommunity.begin(), kCommunity.end())),
                     Tlv(0xA2, Join({Integer(1), Integer(errorStatus), Integer(errorIndex),
                                     Tlv(0x30, bindings)}))}));
}

CommandBytes Binding(const CommandBytes& value) {
    // A binding is a SEQUENCE of a fixed three-byte object identifier and the given value element.
    return Tlv(0x30, Join({Tlv(0x06, Bytes({0x2B, 0x06, 0x01})), value}));
}

CommandBytes Text(const std::string& text) { return CommandBytes(text.begin(), text.end()); }

SnmpReply Decode(const CommandBytes& bytes) {
    return zel::DecodeSnmpReply(bytes.data(), bytes.size());
}

TEST(PrinterCommand, FixedCommandsAndTheInkIndexTable) {
    // Each command is two letters, a two-byte little-endian length, and that many parameter bytes.
    // For example, st carries length 1 and one byte, and ex carries length 6 and six bytes.
    EXPECT_EQ(zel::MakeReplacementResetCommand(), Bytes({'e', 'x', 6, 0, 0, 0, 0, 0, 0x19, 0}));
    EXPECT_EQ(zel::MakeStatusCommand(), Bytes({'s', 't', 1, 0, 1}));
    EXPECT_EQ(zel::MakeDischargePaperCommand(), Bytes({'p', 'j', 1, 0, 1}));
    EXPECT_EQ(zel::MakeInkReturnCommand(), Bytes({'p', 'e', 1, 0, 1}));
    EXPECT_EQ(zel::MakePrinterResetCommand(), Bytes({'r', 's', 1, 0, 1}));
    const int numbers[] = {1, 2, 5, 3, 6, 4};
    // Ink indexes 0 to 5 map through this list to the parameter byte. An index outside that range
    // yields an empty command.
    for (int index = 0; index < 6; ++index) {
        EXPECT_EQ(zel::MakeInkInformationCommand(index), Bytes({'i', 'i', 2, 0, 1, numbers[index]}))
            << index;
    }
    EXPECT_TRUE(zel::MakeInkInformationCommand(-1).empty());
    EXPECT_TRUE(zel::MakeInkInformationCommand(6).empty());
}

TEST(PrinterCommand, JobResetCarriesAtMost32BytesOfHostInformation) {
    const CommandBytes host = Text("PC-01");
    // The layout is rj, then a length of 6 plus the host bytes (5 here, so 11), a zero, the type,
    // the job id low byte first, and the host bytes.
    EXPECT_EQ(zel::BuildLocalRJcommand(0x0403029C, 0x07, host.data(), host.size()),
              Join({Bytes({'r', 'j', 11, 0, 0, 7, 0x9C, 0x02, 0x03, 0x04}), host}));

    const CommandBytes longest(32, 'h');
    const CommandBytes full = zel::BuildLocalRJcommand(1, 0, longest.data(), longest.size());
    ASSERT_EQ(full.size(), 42u);
    // The length is 6 + 32 = 38, which still fits one byte.
    EXPECT_EQ(full[2], 38);

    // One byte more is refused whole; a job reset with cut host information would name another
    // host's job.
    const CommandBytes tooLong(33, 'h');
    EXPECT_TRUE(zel::BuildLocalRJcommand(1, 0, tooLong.data(), tooLong.size()).empty());
    EXPECT_TRUE(zel::BuildLocalRJcommand(1, 0, nullptr, 3).empty());
    // A null host with length 0 is allowed and gives the bare 10-byte command; with length 3 it is
    // refused.
    EXPECT_EQ(zel::BuildLocalRJcommand(1, 0, nullptr, 0).size(), 10u);
}

TEST(PrinterCommand, RjSuffixWritesHighBytesAsTwoArcBytes) {
    const CommandBytes host = Bytes({0x41, 0x80, 0xFF});
    // The first six bytes are kept as they are. After that, each byte of 0x80 or more becomes 0x81
    // followed by the byte minus 0x80: 0x9C becomes 0x81 0x1C, and 0xFF becomes 0x81 0x7F. The
    // length byte keeps the raw count of 9.
    const CommandBytes command = zel::BuildLocalRJcommand(0x0000009C, 0x90, host.data(), 3);
    // The first six bytes stay as they are, even the type 0x90.
    EXPECT_EQ(zel::EncodeRjSuffix(command),
              Bytes({'r', 'j', 9, 0, 0, 0x90, 0x81, 0x1C, 0, 0, 0, 0x41, 0x81, 0x00, 0x81, 0x7F}));
}

TEST(PrinterCommand, PrintServerIsAskedOnlyWhenTheCommandSetsNameD4) {
    // D4 must be one whole item of the CMD field's comma list. D4X elsewhere, an empty CMD and an
    // empty ID do not count.
    EXPECT_TRUE(zel::DeviceIdNamesD4("MFG:KAVRO;CMD:BDC,D4;MDL:ZJ5000;"));
    EXPECT_TRUE(zel::DeviceIdNamesD4("MDL:ZJ5000;CMD:D4"));
    EXPECT_FALSE(zel::DeviceIdNamesD4("MFG:KAVRO;CMD:BDC;MDL:D4X;"));
    EXPECT_FALSE(zel::DeviceIdNamesD4("MFG:KAVRO;CMD:;"));
    EXPECT_FALSE(zel::DeviceIdNamesD4(""));
}

TEST(SnmpPacket, CommandPathCarriesTheSuffixUnderTheMakersArc) {
    const CommandBytes st = zel::MakeStatusCommand();
    const CommandBytes packet = zel::MakeSnmpPacket(kCommunity, st.data(), st.size());
    // Trace for a 5-byte command n: message length 45 + n, PDU length 32 + n, request id 1 and
    // zero error fields. The list and binding lengths are 21 + n and 19 + n. The object identifier
    // is 15 fixed bytes plus the command, followed by a NULL value.
    const CommandBytes expected =
        Join({Bytes({0x30, 45 + 5, 0x02, 0x01, 0x00, 0x04, 0x06}), Text(kCommunity),
              Bytes({0xA0, 32 + 5, 0x02, 0x01,   0x01, 0x02,   0x01, 0x00, 0x02, 0x01, 0x00,
                     0x30, 21 + 5, 0x30, 19 + 5, 0x06, 15 + 5, 0x2B, 0x06, 0x01, 0x04, 0x01,
                     0xA1, 0x12,   0x01, 0x02,   0x02, 0x2C,   0x01, 0x01, 0x02, 0x01}),
              st, Bytes({0x05, 0x00})});
    EXPECT_EQ(packet, expected);
    EXPECT_EQ(packet.size(), 47u + 5);
}

TEST(SnmpPacket, OlderJobResetPathNamesTheCommandsLength) {
    const CommandBytes host = Text("H");
    // The object identifier here has 14 fixed bytes, then 3 + 11, 0x08, 0x00 and the raw length
    // 11, before the 12 encoded bytes. Every outer length counts the 12 encoded bytes.
    const CommandBytes packet = zel::BuildNetWkRJcommand(kCommunity, 0x9C, 1, host.data(), 1);
    // The raw command has 11 bytes; encoded, the job id's 0x9C takes two: i = 12.
    const CommandBytes suffix = Bytes({'r', 'j', 7, 0, 0, 1, 0x81, 0x1C, 0, 0, 0, 'H'});
    const CommandBytes expected =
        Join({Bytes({0x30, 48 + 12, 0x02, 0x01, 0x00, 0x04, 0x06}), Text(kCommunity),
              Bytes({0xA0, 35 + 12, 0x02, 0x01,    0x01,   0x02,    0x01, 0x00,    0x02,
                     0x01, 0x00,    0x30, 24 + 12, 0x30,   22 + 12, 0x06, 18 + 12, 0x2B,
                     0x06, 0x01,    0x04, 0x01,    0xA1,   0x12,    0x01, 0x02,    0x02,
                     0x28, 0x01,    0x01, 0x02,    3 + 11, 0x08,    0x00, 11}),
              suffix, Bytes({0x05, 0x00})});
    EXPECT_EQ(packet, expected);
    EXPECT_EQ(packet.size(), 50u + 12);

    const CommandBytes d4 = zel::BuildNetWkRJcommandMibD4(kCommunity, 0x9C, 1, host.data(), 1);
    // The D4 form is the general packet built around the encoded suffix.
    EXPECT_EQ(d4, zel::MakeSnmpPacket(kCommunity, suffix.data(), suffix.size()));
}

TEST(SnmpPacket, RefusesWhatCannotBeWrittenCorrectly) {
    // The largest job reset (32 host bytes, all high) still fits both paths.
    const CommandBytes high(32, 0xEE);
    // The worst case encodes to 78 bytes: six kept, four job-id bytes doubled to 8, and 32 host
    // bytes doubled to 64. That is within the 82-byte limit.
    EXPECT_FALSE(zel::BuildNetWkRJcommandMibD4(kCommunity, 0x80808080, 0, high.data(), 32).empty());
    EXPECT_FALSE(zel::BuildNetWkRJcommand(kCommunity, 0x80808080, 0, high.data(), 32).empty());
    const CommandBytes tooLong(33, 'h');
    EXPECT_TRUE(zel::BuildNetWkRJcommandMibD4(kCommunity, 1, 0, tooLong.data(), 33).empty());
    EXPECT_TRUE(zel::BuildNetWkRJcommand(kCommunity, 1, 0, tooLong.data(), 33).empty());

    // Lengths are single bytes: a suffix that would need a longer form is refused, as is one
    // that would pass 256 bytes.
    const CommandBytes fits(82, 1);
    const CommandBytes over(83, 1);
    const CommandBytes huge(300, 1);
    // 82 bytes give a message length of 45 + 82 = 127, the largest one-byte length. 83 bytes would
    // need 128 and the long form, so they are refused.
    EXPECT_EQ(zel::MakeSnmpPacket(kCommunity, fits.data(), fits.size()).size(), 47u + 82);
    EXPECT_TRUE(zel::MakeSnmpPacket(kCommunity, over.data(), over.size()).empty());
    EXPECT_TRUE(zel::MakeSnmpPacket(kCommunity, huge.data(), huge.size()).empty());
    // The five-character community is refused even with a small command.
    EXPECT_TRUE(zel::MakeSnmpPacket("short", fits.data(), 5).empty());
}

TEST(SnmpPacket, CommunityComesFromTheSettingOrTheDefaultAndIsMaskedForTheTrace) {
    EXPECT_EQ(zel::ChooseSnmpCommunity("s3cret"), "s3cret");
    // An empty string, seven or three characters, a blank, a ! and a tab all fall back to the
    // default. Six plain characters pass.
    for (const char* bad : {"", "publics", "pub", "ab de!", "abc\tef"}) {
        EXPECT_EQ(zel::ChooseSnmpCommunity(bad), "public") << bad;
    }
    const CommandBytes st = zel::MakeStatusCommand();
    const CommandBytes packet = zel::MakeSnmpPacket("s3cret", st.data(), st.size());
    CommandBytes masked = zel::MaskSnmpCommunity(packet.data(), packet.size());
    ASSERT_EQ(masked.size(), packet.size());
    // Offset 7 skips the sequence tag and length, the three-byte version, and the string's tag and
    // length.
    EXPECT_EQ(std::string(masked.begin() + 7, masked.begin() + 13), "******");
    std::copy(packet.begin() + 7, packet.begin() + 13, masked.begin() + 7);
    EXPECT_EQ(masked, packet) << "only the community changes";
    // A response with long-form lengths is masked too.
    const CommandBytes response = Response(0, 0, Binding(Tlv(0x04, CommandBytes(200, 'x'))));
    const CommandBytes maskedResponse = zel::MaskSnmpCommunity(response.data(), response.size());
    // Here the message length takes 0x82 and two bytes, which moves the community two bytes on to
    // offset 9.
    EXPECT_EQ(std::string(maskedResponse.begin() + 9, maskedResponse.begin() + 15), "******");
    // Bytes that are not an SNMP message come back unchanged.
    EXPECT_EQ(zel::MaskSnmpCommunity(st.data(), st.size()), st);
}

TEST(SnmpReply, ValueWithoutItsFirstByteIsTheReply) {
    const SnmpReply reply = Decode(Response(0, 0, Binding(Tlv(0x04, Text("\x01rj:OK;")))));
    ASSERT_EQ(reply.outcome, SnmpReply::Outcome::Reply);
    // The first byte of the OCTET STRING is dropped: 7 bytes give the 6-byte reply, and Result()
    // is its length.
    EXPECT_EQ(reply.reply, Text("rj:OK;"));
    EXPECT_EQ(reply.Result(), 6);

    // Long-form lengths (0x82) are read as such.
    const SnmpReply large = Decode(Response(0, 0, Binding(Tlv(0x04, CommandBytes(300, 'y')))));
    ASSERT_EQ(large.outcome, SnmpReply::Outcome::Reply);
    // 300 value bytes less the first give 299, which shows the 0x82 length was read whole.
    EXPECT_EQ(large.Result(), 299);
}

TEST(SnmpReply, ErrorStatusIsKeptAndAnswersNothing) {
    // A nonzero error status wins over the binding: its NULL value is not read, and Result() is 0.
    const SnmpReply reply = Decode(Response(2, 1, Binding(Tlv(0x05, {}))));
    EXPECT_EQ(reply.outcome, SnmpReply::Outcome::ErrorStatus);
    EXPECT_EQ(reply.errorStatus, 2);
    EXPECT_EQ(reply.errorIndex, 1);
    EXPECT_EQ(reply.Result(), 0);
}

TEST(SnmpReply, WellFormedWithoutOneUsableValue) {
    const CommandBytes value = Binding(Tlv(0x04, Text("\x01"
                                                      "ab")));
    // Each case is a well-formed message that lacks exactly one binding whose value has more than
    // its first byte.
    const CommandBytes cases[] = {
        Response(0, 0, {}),                                // no binding
        Response(0, 0, Join({value, value})),              // two bindings
        Response(0, 0, Binding(Tlv(0x04, Text("\x01")))),  // a value of one byte
        Response(0, 0, Tlv(0x30, {})),                     // a binding without elements
    };
    for (const CommandBytes& bytes : cases) {
        const SnmpReply reply = Decode(bytes);
        EXPECT_EQ(reply.outcome, SnmpReply::Outcome::NoReply);
        EXPECT_EQ(reply.Result(), 0);
    }
}

TEST(SnmpReply, MalformedOrHostileBytesArePacketErrors) {
    const CommandBytes good = Response(0, 0, Binding(Tlv(0x04, Text("\x01ok"))));
    // Each case breaks one framing rule. The breaks are lengths past the bytes, long forms of more
    // than two bytes, the indefinite form, a wrong outer tag, a multi-byte version or error
    // status, a missing PDU, or missing bindings.
    std::vector<std::pair<const char*, CommandBytes>> cases = {
        {"nothing", {}},
        {"cut anywhere", CommandBytes(good.begin(), good.end() - 1)},
        {"message length beyond the bytes",
         Join({Bytes({0x30, 0x7F}), {good.begin() + 2, good.end()}})},
        {"four-byte length", Bytes({0x30, 0x84, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x01, 0x00})},
        {"five-byte length", Bytes({0x30, 0x85, 0, 0, 0, 0, 3, 0x02, 0x01, 0x00})},
        {"indefinite length", Bytes({0x30, 0x80, 0x02, 0x01, 0x00, 0x00, 0x00})},
        {"long length cut", Bytes({0x30, 0x82, 0x01})},
        {"not a sequence", Tlv(0x31, {})},
        {"version of two bytes",
         Tlv(0x30, Join({Tlv(0x02, {0, 0}), Tlv(0x04, {}), Tlv(0xA2, {})}))},
        {"no PDU", Tlv(0x30, Join({Integer(0), Tlv(0x04, {}), Tlv(0x30, {})}))},
        {"PDU without bindings",
         Tlv(0x30, Join({Integer(0), Tlv(0x04, {}),
                         Tlv(0xA2, Join({Integer(1), Integer(0), Integer(0)}))}))},
        {"error status of two bytes",
         Tlv(0x30,
             Join({Integer(0), Tlv(0x04, {}),
                   Tlv(0xA2, Join({Integer(1), Tlv(0x02, {0, 2}), Integer(0), Tlv(0x30, {})}))}))},
    };
    // A value nested beyond the limit: each level a SEQUENCE inside the last.
    CommandBytes deep = Tlv(0x04, Text("\x01x"));
    // Five SEQUENCE levels around the value exceed the decoder's nesting limit.
    for (int level = 0; level < 5; ++level) deep = Tlv(0x30, deep);
    cases.push_back({"nested too deep", Response(0, 0, Binding(deep))});
    for (const auto& [name, bytes] : cases) {
        const SnmpReply reply = Decode(bytes);
        EXPECT_EQ(reply.outcome, SnmpReply::Outcome::PacketError) << name;
        EXPECT_EQ(reply.Result(), 0) << name;
    }
    // Nesting just within the limit is accepted.
    CommandBytes within = Tlv(0x04, Text("\x01x"));
    // Four levels, one fewer than above, still decode to a reply.
    for (int level = 0; level < 4; ++level) within = Tlv(0x30, within);
    EXPECT_EQ(Decode(Response(0, 0, Binding(within))).outcome, SnmpReply::Outcome::Reply);
}

}  // namespace
