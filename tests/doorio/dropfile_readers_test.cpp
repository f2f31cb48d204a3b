#include <gtest/gtest.h>

#include "doorio/dropfile_callinfo.h"
#include "doorio/dropfile_doorsys.h"
#include "doorio/dropfile_dorinfo.h"
#include "doorio/dropfile_pcboard.h"
#include "doorio/test_support.h"

namespace gabblebox::doorio {
namespace {

using testing::Fixture;

TEST(PcBoard14, RemoteRecord) {
  CallerRecord c;
  ReadPcBoard14(Fixture("pcb14_remote.sys"), c);
  EXPECT_EQ(c.display, -1);
  EXPECT_EQ(c.printer, 0);
  EXPECT_EQ(c.page_bell, -1);
  EXPECT_EQ(c.caller_alarm, 0);
  EXPECT_EQ(c.sysop_next, -1);
  EXPECT_EQ(c.sysop_exit, 0);
  EXPECT_EQ(c.graphics, 1);
  EXPECT_EQ(c.baud_rate, 19200);
  EXPECT_EQ(c.connect_baud, 14400);
  EXPECT_EQ(c.user_record, 1234);
  EXPECT_EQ(c.password.str(), "SECRET      ");
  EXPECT_EQ(c.download_limit, 500);
  EXPECT_EQ(c.conference, 3);
  EXPECT_EQ(c.full_name, "JOHN Q PUBLIC");
  EXPECT_EQ(c.first_name, "JOHN");
  EXPECT_EQ(c.last_name, "Q PUBLIC");
  EXPECT_EQ(c.minutes_allowed, 45);
  EXPECT_EQ(c.node, 2);
  EXPECT_EQ(c.memorized_message, 77);
  EXPECT_EQ(c.port_name, "COM2:");
  EXPECT_EQ(c.port_number, 2);
}

TEST(PcBoard14, LocalRecordWhateverThePortDigitSays) {
  std::string bytes = Fixture("pcb14_local.sys");
  for (const char port : {'0', '3'}) {
    bytes[125] = port;
    CallerRecord c;
    c.last_name = "KEPT";
    ReadPcBoard14(bytes, c);
    EXPECT_EQ(c.baud_rate, 1) << port;
    EXPECT_EQ(c.connect_baud, 0);
    EXPECT_EQ(c.graphics, 0);
    EXPECT_EQ(c.data_bits, 7);  // "7" in the graphics field
    EXPECT_EQ(c.first_name, "SYSOP");
    EXPECT_EQ(c.last_name, "KEPT");  // a one-word name leaves the last name
    EXPECT_EQ(c.sysop_next, 0);
    EXPECT_EQ(c.sysop_exit, 0);
  }
  CallerRecord c;
  ReadPcBoard14(Fixture("pcb14_local.sys"), c);
  EXPECT_EQ(c.port_number, 0);
}

TEST(PcBoard14, PortSpeedZeroTakesTheConnectSpeed) {
  std::string bytes = Fixture("pcb14_remote.sys");
  bytes.replace(13, 5, "    0");
  CallerRecord c;
  ReadPcBoard14(bytes, c);
  EXPECT_EQ(c.baud_rate, 14400);
}

TEST(PcBoard12, RemoteRecordComparesTheFirstCharacterOfItsTwoCharacterFields) {
  CallerRecord c;
  ReadPcBoard12(Fixture("pcb12_remote.sys"), 2, c);
  EXPECT_EQ(c.display, 0);
  EXPECT_EQ(c.printer, -1);
  EXPECT_EQ(c.sysop_exit, -1);  // "X "
  EXPECT_EQ(c.sysop_next, 0);
  EXPECT_EQ(c.graphics, 1);     // "Y "
  EXPECT_EQ(c.baud_rate, 2400);
  EXPECT_EQ(c.connect_baud, 2400);
  EXPECT_EQ(c.full_name, "JANE DOE");
  EXPECT_EQ(c.last_name, "DOE");
  EXPECT_EQ(c.user_record, 42);
  EXPECT_EQ(c.minutes_allowed, 45);  // 2730 seconds, rounded down
  EXPECT_EQ(c.port_name, "COM2:");
  EXPECT_EQ(c.port_number, 2);
  EXPECT_EQ(c.node, 0);  // not in this layout
}

TEST(PcBoard12, LocalRecord) {
  CallerRecord c;
  ReadPcBoard12(Fixture("pcb12_local.sys"), 1, c);
  EXPECT_EQ(c.baud_rate, 1);
  EXPECT_EQ(c.connect_baud, 0);
  EXPECT_EQ(c.graphics, 0);
  EXPECT_EQ(c.sysop_next, 0);
  EXPECT_EQ(c.sysop_exit, 0);
  EXPECT_EQ(c.minutes_allowed, 10);
  EXPECT_EQ(c.port_name, "COM1:");
}

TEST(DoorSys, RemoteFileWithALockedPort) {
  CallerRecord c;
  ReadDoorSys(Fixture("doorsys_remote.sys"), c);
  EXPECT_EQ(c.port_number, 2);
  EXPECT_EQ(c.baud_rate, 19200);  // line 5 "Y" whatever line 2 says
  EXPECT_EQ(c.connect_baud, 14400);
  EXPECT_EQ(c.data_bits, 8);
  EXPECT_EQ(c.node, 3);
  EXPECT_EQ(c.display, -1);
  EXPECT_EQ(c.printer, 0);
  EXPECT_EQ(c.page_bell, -1);
  EXPECT_EQ(c.caller_alarm, 0);
  EXPECT_EQ(c.full_name, "JOHN PUBLIC");
  EXPECT_EQ(c.first_name, "JOHN");
  EXPECT_EQ(c.last_name, "PUBLIC");
  EXPECT_EQ(c.city.Trimmed(), "Springfield, USA");  // a whole line, comma and all
  EXPECT_EQ(c.home_phone.Trimmed(), "555-123-4567");
  EXPECT_EQ(c.data_phone.Trimmed(), "555-765-4321");
  EXPECT_EQ(c.password.Trimmed(), "SECRET");
  EXPECT_EQ(c.security, 110);
  EXPECT_EQ(c.times_on, 42);
  EXPECT_EQ(c.last_date_on.Trimmed(), "01/02/93");
  EXPECT_EQ(c.minutes_allowed, 45);
  EXPECT_EQ(c.graphics, 1);
  EXPECT_EQ(c.page_length, 24);
  EXPECT_EQ(c.expert.str(), "N");
  EXPECT_EQ(c.conferences.Trimmed(), "1");  // an item ends at its comma
  EXPECT_EQ(c.conference, 2);
  EXPECT_EQ(c.doorsys_expiry_date.Trimmed(), "12/31/99");
  EXPECT_EQ(c.user_record, 1234);
  EXPECT_EQ(c.protocol.Trimmed(), "Z");
  EXPECT_EQ(c.uploads, 5);
  EXPECT_EQ(c.downloads, 7);
  EXPECT_EQ(c.downloaded_bytes, 123456);
  EXPECT_EQ(c.download_limit, 500000);
}

TEST(DoorSys, LocalFileWithLfLineEndsAndAOneWordName) {
  CallerRecord c;
  ReadDoorSys(Fixture("doorsys_local.sys"), c);
  EXPECT_EQ(c.baud_rate, 1);
  EXPECT_EQ(c.port_number, 0);
  EXPECT_EQ(c.full_name, "SYSOP");
  EXPECT_EQ(c.first_name, "SYSOP");
  EXPECT_EQ(c.last_name, "SYSOP");
  EXPECT_EQ(c.graphics, 0);
  EXPECT_EQ(c.security, 255);
  EXPECT_EQ(c.minutes_allowed, 500);
  EXPECT_EQ(c.page_bell, 0);
}

TEST(DoorSys, Com0IsLocalEvenWithASpeedAndALockedPort) {
  CallerRecord c;
  ReadDoorSys("COM0:\r\n2400\r\n8\r\n1\r\nY\r\n", c);
  EXPECT_EQ(c.baud_rate, 1);
  EXPECT_EQ(c.connect_baud, 2400);
}

TEST(CallInfo, RemoteFile) {
  CallerRecord c;
  ReadCallInfo(Fixture("callinfo_remote.bbs"), c);
  EXPECT_EQ(c.full_name, "JANE ROE");
  EXPECT_EQ(c.last_name, "ROE");
  EXPECT_EQ(c.baud_rate, 9600);  // speed code 3
  EXPECT_EQ(c.connect_baud, 9600);
  EXPECT_EQ(c.city.Trimmed(), "Dallas, TX");
  EXPECT_EQ(c.security, 50);
  EXPECT_EQ(c.minutes_allowed, 60);
  EXPECT_EQ(c.graphics, 1);
  EXPECT_EQ(c.password.Trimmed(), "PASSWD");
  EXPECT_EQ(c.user_record, 17);
  EXPECT_EQ(c.callinfo_line_9, 1);
  EXPECT_EQ(c.time_on.str(), "14:05");
  EXPECT_EQ(c.conferences.Trimmed(), "A");
  EXPECT_EQ(c.callinfo_line_13, 5);
  EXPECT_EQ(c.callinfo_line_14, 12345);
  EXPECT_EQ(c.download_limit, 2048);
  EXPECT_EQ(c.downloaded_bytes, 1024);
  EXPECT_EQ(c.home_phone.Trimmed(), "214-555-0101");
  EXPECT_EQ(c.last_date_on.Trimmed(), "03/04/93");
  EXPECT_EQ(c.expert.str(), "N");
  EXPECT_EQ(c.protocol.Trimmed(), "Z");
  EXPECT_EQ(c.callinfo_line_21.Trimmed(), "LINE21");
  EXPECT_EQ(c.times_on, 99);
  EXPECT_EQ(c.page_length, 23);
  EXPECT_EQ(c.callinfo_line_24, 7);
  EXPECT_EQ(c.uploads, 3);
  EXPECT_EQ(c.downloads, 4);
  EXPECT_EQ(c.data_bits, 8);
  EXPECT_EQ(c.port_number, 3);
  EXPECT_EQ(c.page_bell, 0);
  EXPECT_EQ(c.node, 1);
}

TEST(CallInfo, LocalFileKeepsPortZeroAndOtherSpeedCodesLeaveTheBaudRate) {
  CallerRecord c;
  ReadCallInfo(Fixture("callinfo_local.bbs"), c);
  EXPECT_EQ(c.baud_rate, 1);
  EXPECT_EQ(c.connect_baud, 0);
  EXPECT_EQ(c.port_number, 0);
  EXPECT_EQ(c.first_name, "SYSOP");
  EXPECT_EQ(c.last_name, "SYSOP");
  EXPECT_EQ(c.expert.str(), "Y");
  EXPECT_EQ(c.data_bits, 7);
  EXPECT_EQ(c.graphics, 0);

  CallerRecord code6;
  ReadCallInfo("X\r\n6\r\n", code6);
  EXPECT_EQ(code6.baud_rate, 0);  // left as it was; the port open then refuses it
}

TEST(DorInfo, RemoteFile) {
  CallerRecord c;
  c.data_bits = 8;
  ReadDorInfo(Fixture("dorinfo1_remote.def"), c);
  EXPECT_EQ(c.port_number, 1);
  EXPECT_EQ(c.baud_rate, 9600);
  EXPECT_EQ(c.connect_baud, 9600);
  EXPECT_EQ(c.data_bits, 8);
  EXPECT_EQ(c.first_name, "ALICE");
  EXPECT_EQ(c.last_name, "SMITH");
  EXPECT_EQ(c.full_name, "ALICE SMITH");
  EXPECT_EQ(c.city.Trimmed(), "Portland, OR");
  EXPECT_EQ(c.graphics, 1);
  EXPECT_EQ(c.security, 30);
  EXPECT_EQ(c.minutes_allowed, 55);
  EXPECT_EQ(c.node, 1);
}

TEST(DorInfo, LocalFileAndSpeedLinesWithoutTheUsualShape) {
  CallerRecord c;
  c.data_bits = 8;
  ReadDorInfo(Fixture("dorinfo1_local.def"), c);
  EXPECT_EQ(c.baud_rate, 1);
  EXPECT_EQ(c.connect_baud, 0);
  EXPECT_EQ(c.port_number, 0);
  EXPECT_EQ(c.data_bits, 7);
  EXPECT_EQ(c.graphics, 2);

  const struct {
    const char* speed_line;
    int baud;
    float data_bits;
  } cases[] = {
      {"2400", 2400, 8},           // no blank: the whole line is the speed
      {"2400 BAUD", 2400, 8},      // too short for the data bits
      {"2400 BAUD,N,X,1", 2400, 8},  // not a data-bit count
      {"", 1, 8},                  // no speed: local
  };
  for (const auto& k : cases) {
    CallerRecord r;
    r.data_bits = 8;
    ReadDorInfo(std::string("B\r\nS\r\nO\r\nCOM2\r\n") + k.speed_line + "\r\n", r);
    EXPECT_EQ(r.baud_rate, k.baud) << k.speed_line;
    EXPECT_EQ(r.data_bits, k.data_bits) << k.speed_line;
  }
}

}  // namespace
}  // namespace gabblebox::doorio
