// A small board for the end-to-end tests: it accepts one telnet call on
// loopback, writes a DOOR32.SYS naming the call's socket, and starts the
// door with the socket inherited, as boards on Linux start native doors.
//
//   test_board PORT_FILE DOOR_DIRECTORY DOOR [ARGS...]
//
// The port it listens on is written to PORT_FILE; it exits with the door's
// status.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: test_board PORT_FILE DOOR_DIRECTORY DOOR [ARGS...]\n");
    return 2;
  }
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::perror("test_board: listen");
    return 1;
  }
  std::ofstream(argv[1]) << ntohs(address.sin_port) << "\n";
  const int call = ::accept4(listener, nullptr, nullptr, 0);  // inherited by the door
  if (call < 0) {
    std::perror("test_board: accept");
    return 1;
  }
  ::close(listener);
  const std::string dir = argv[2];
  std::ofstream(dir + "/door32.sys", std::ios::binary)
      << "2\n" << call << "\n115200\nTest Board 1.0\n1\nTelnet Caller\ntelnet\n30\n60\n1\n1\n";
  const pid_t door = ::fork();
  if (door == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    std::vector<char*> args(argv + 3, argv + argc);
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(call);
  int status = 0;
  ::waitpid(door, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
