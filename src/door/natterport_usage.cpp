#include "door/natterport_usage.h"

#include <ostream>

namespace gabblebox::door {

void NatterportUsage(std::ostream& out, const std::string& program) {
  out << "usage: " << program << " CONFIGFILE [OPTION WORDS...]\n"
      << "       " << program << " --attach [NODE]\n"
      << "       " << program << " --help | --version\n"
      << "\n"
      << "The sysop-chat door a board starts for a caller. Start it in the door's directory\n"
         "(talk.dat, speeds.dat, key.lst, chat1.asc, chat2.asc, chatlog.txt, upload.bat).\n"
         "CONFIGFILE is the door configuration file: line 1 the drop file, lines 2 to 4 the\n"
         "board's name and the sysop's first and last names, then the door's four lines\n"
         "(startup.exe writes them).\n"
         "\n"
         "Option words, in any case, after CONFIGFILE:\n"
         "  DROPFILE=PATH   the node's drop file, in place of line 1, so that one\n"
         "                  configuration serves every node (DROPFILE=/bbs/node1/door32.sys)\n"
         "  LOCAL           a local session: no drop file; the caller is asked on this screen\n"
         "  DOORSYS WILDCAT RBBS PCB121 PCB122 DOOR32\n"
         "                  the drop file's type, when its name (DOOR.SYS, CALLINFO.BBS,\n"
         "                  DORINFOx.DEF, PCBOARD.SYS, DOOR32.SYS, in any case) does not say it\n"
         "  STDIO           the caller is on standard input and output\n"
         "  HEADLESS        the node has no sysop terminal, whatever its standard streams are\n"
         "  RAWSOCKET       a DOOR32.SYS socket carries plain bytes, without telnet\n"
         "  UTF8            the caller's terminal speaks UTF-8\n"
         "  LOCKED:RATE     the serial line's locked rate, such as LOCKED:38400\n"
         "  IRQ=N ADDR=&HNNN PS2\n"
         "                  the serial port table's settings\n"
         "  NETWORK         the drop file is shared on a network\n"
         "\n"
         "  --attach        lists the running doors; --attach NODE takes the sysop's side of\n"
         "                  that node's door on this terminal (Ctrl-] detaches)\n"
         "\n"
         "Environment: NATTERPORT_COM<N> the device of serial port N (default /dev/ttyS<N-1>);\n"
         "NATTERPORT_RUN_DIR where the attach sockets are; NATTERPORT_PAGE_COMMAND a command\n"
         "run when a caller pages (the node, the kind, the caller's name, the reason);\n"
         "NATTERPORT_WEB_URL the address the sysop reaches natterport-web under: the page\n"
         "command then gets the node's page (URL/node/N) as a fifth argument.\n"
         "Exit status: 0 after the door's close; 1 when start-up or the session failed (the\n"
         "reason on standard error); 2 for a wrong --attach.\n";
}

void NatterportVersion(std::ostream& out, const std::string& program) {
  out << program << " (Gabblebox) " GABBLEBOX_VERSION "\n";
}

}  // namespace gabblebox::door
