// End to end: tazu-cli signed in to a real tazud with an ICQ account, the
// account logged in to tazu-sim-icq, and an ICQ-only user (an engine in this
// process) on the same simulator; messages both ways, once directly and once
// through a SOCKS5 proxy (microsocks) started here. All on 127.0.0.1.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "icq/ICQClient.h"
#include "net/epoll/EpollRuntime.h"
#include "tests/support/icq/ICQRig.h"
#include "tests/support/icq/ProcessoExterno.h"

namespace tazu::test {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// A program with its standard input, output and error on pipes; the lines it
// writes are kept.
class Programa {
 public:
  explicit Programa(std::vector<std::string> args, std::vector<std::string> ambiente = {}) {
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
      for (std::string& v : ambiente) putenv(v.data());
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    fcntl(out_, F_SETFL, O_NONBLOCK);
    fcntl(err_, F_SETFL, O_NONBLOCK);
  }
  ~Programa() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_, err_}) close(fd);
  }
  void Escrever(const std::string& linha) {
    const std::string l = linha + "\n";
    if (write(in_, l.data(), l.size()) != static_cast<ssize_t>(l.size())) ADD_FAILURE() << "write";
  }
  void Ler() {
    Drenar(out_, parcialOut_, saida);
    Drenar(err_, parcialErr_, erro);
  }
  // The first line (output or error) holding every piece, or "".
  std::string Linha(const std::vector<std::string>& pedacos, bool doErro = false) {
    Ler();
    for (const std::string& l : doErro ? erro : saida) {
      bool todos = true;
      for (const std::string& p : pedacos) todos = todos && l.find(p) != std::string::npos;
      if (todos) return l;
    }
    return {};
  }
  int Fim() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<std::string> saida, erro;

 private:
  static void Drenar(int fd, std::string& parcial, std::vector<std::string>& linhas) {
    char b[4096];
    ssize_t n;
    while ((n = read(fd, b, sizeof b)) > 0) {
      parcial.append(b, static_cast<std::size_t>(n));
      for (std::size_t p; (p = parcial.find('\n')) != std::string::npos;) {
        linhas.push_back(parcial.substr(0, p));
        parcial.erase(0, p + 1);
      }
    }
  }
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::string parcialOut_, parcialErr_;
};

uint16_t PortaDe(const std::string& linha, const std::string& depois) {
  const std::size_t p = linha.find(depois);
  return p == std::string::npos ? 0
                                : static_cast<uint16_t>(std::stoi(linha.substr(p + depois.size())));
}

class PontaAPontaICQ : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("icq_e2e_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string db = (dir / "tazud.db").string();
    {
      Programa admin({TAZUD_BIN, "--db", db, "--hash-cost", "1", "adduser", "ana", "a"});
      ASSERT_EQ(admin.Fim(), 0);
    }
    tazud = std::make_unique<Programa>(std::vector<std::string>{
        TAZUD_BIN, "--listen", "127.0.0.1:0", "--db", db, "--hash-cost", "1"});
    simulador = std::make_unique<Programa>(std::vector<std::string>{
        TAZU_SIM_ICQ_BIN, "--account", "111111:segredo:Ana", "--account", "222222:senha2:Bia",
        "--buddy", "111111:222222:Bia", "--max-logins", "100"});
    ASSERT_TRUE(Esperar([&] {
      portaTazud = PortaDe(tazud->Linha({"listening on 127.0.0.1:"}, true), "127.0.0.1:");
      portaIcq = PortaDe(simulador->Linha({"(login)"}, true), "127.0.0.1:");
      return portaTazud && portaIcq;
    }));
  }
  void TearDown() override { fs::remove_all(dir); }

  bool Esperar(const std::function<bool()>& ate, int ms = 10000) {
    const auto fim = Clock::now() + std::chrono::milliseconds(ms);
    while (!ate()) {
      if (Clock::now() > fim) return false;
      rt.RunOnce(net::Milliseconds(10));
    }
    return true;
  }
  std::unique_ptr<Programa> Cli(const std::string& proxy = {}) {
    std::vector<std::string> ambiente = {"TAZU_SERVIDOR_ICQ=127.0.0.1:" + std::to_string(portaIcq)};
    if (!proxy.empty()) ambiente.push_back("TAZU_PROXY_ICQ=" + proxy);
    auto c = std::make_unique<Programa>(
        std::vector<std::string>{TAZU_CLI_BIN, "--server",
                                 "127.0.0.1:" + std::to_string(portaTazud), "--niu", "1000",
                                 "--password", "a", "--home", (dir / "home").string()},
        ambiente);
    return c;
  }
  // Bia, an ICQ-only user, logged in with Ana in her list.
  void Bia() {
    bia = std::make_unique<icq::TICQClient>(rt);
    bia->UIN = 222222;
    bia->Password = "senha2";
    bia->ICQServer = "127.0.0.1";
    bia->ICQPort = portaIcq;
    GravarEventosICQ(*bia, deBia);
    bia->Login(0);
    ASSERT_TRUE(Esperar([&] { return bia->LoggedIn(); }));
    bia->AddToContactList(111111);
  }
  bool BiaRecebeu(const std::string& evento) {
    return Esperar([&] {
      for (const std::string& e : deBia)
        if (e == evento) return true;
      return false;
    });
  }
  void Conversar(const std::string& proxy) {
    {
      auto config = Cli();
      ASSERT_TRUE(Esperar([&] { return !config->Linha({"\"AoConectarComunidade\""}).empty(); }));
      config->Escrever("setaccounts 1 111111 segredo 0 x@msn x 0 y y");
      config->Escrever("quit");
      ASSERT_EQ(config->Fim(), 0);
    }
    Bia();
    auto cli = Cli(proxy);
    ASSERT_TRUE(Esperar([&] {
      return !cli->Linha({"\"AoConectarComunicador\"", "ICQ"}).empty();
    })) << (cli->Ler(), cli->saida.empty() ? "" : cli->saida.back());
    ASSERT_TRUE(Esperar([&] {
      return !cli->Linha({"\"Identificador\": \"222222\"", "\"Apelido\": \"Bia\"", "\"Status\": 1"})
                  .empty();
    })) << "Bia online in the Tazu list";
    cli->Escrever("msg ICQ 222222 oi Bia, tudo bem?");
    EXPECT_TRUE(BiaRecebeu("OnMessageRecv(\"oi Bia, tudo bem?\", 111111)"));
    EXPECT_TRUE(Esperar([&] { return !cli->Linha({"\"AoConfirmarEnvio\"", "222222"}).empty(); }));
    bia->SendPlainMessage(111111, "tudo \xF3timo, Ana");
    EXPECT_TRUE(Esperar([&] {
      return !cli->Linha({"\"AoReceberMensagemUsuario\"", "tudo \xC3\xB3timo, Ana"}).empty();
    }));
    cli->Escrever("quit");
    EXPECT_EQ(cli->Fim(), 0);
  }

  net::EpollRuntime rt;
  fs::path dir;
  std::unique_ptr<Programa> tazud, simulador;
  uint16_t portaTazud = 0, portaIcq = 0;
  std::unique_ptr<icq::TICQClient> bia;
  std::vector<std::string> deBia;
};

TEST_F(PontaAPontaICQ, MensagensNosDoisSentidosDireto) {
  Conversar({});
}

TEST_F(PontaAPontaICQ, MensagensNosDoisSentidosPorSocks5) {
  if (!Instalado("microsocks")) GTEST_SKIP() << "microsocks is not installed";
  const uint16_t porta = PortaLivre();
  ProcessoExterno proxy(
      {"microsocks", "-i", "127.0.0.1", "-p", std::to_string(porta), "-u", "ana", "-P", "segredo"});
  ASSERT_TRUE(EsperarPorta(porta));
  Conversar("socks5://ana:segredo@127.0.0.1:" + std::to_string(porta));
  // The proxy is really on the way: with a wrong password the ICQ login fails.
  auto cli = Cli("socks5://ana:errada@127.0.0.1:" + std::to_string(porta));
  EXPECT_TRUE(Esperar([&] {
    return !cli->Linha({"\"AoReceberErro\"", "\"Numero\": 10"}).empty();
  }));
  cli->Escrever("quit");
  EXPECT_EQ(cli->Fim(), 0);
}

}  // namespace
}  // namespace tazu::test
