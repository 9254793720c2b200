// End to end: tazu-cli signed in to a real tazud with an ICQ account, the
// account logged in to tazu-sim-icq, and an ICQ-only user (an engine in this
// process) on the same simulator; messages both ways, once directly and once
// through a SOCKS5 proxy (microsocks) started here. All on 127.0.0.1.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "icq/ICQClient.h"
#include "net/qt/QtRuntime.h"
#include "tests/support/Program.h"
#include "tests/support/icq/ICQRig.h"
#include "tests/support/icq/ProcessoExterno.h"

namespace tazu::test {
namespace {

class PontaAPontaICQ : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const QString db = dir.filePath("tazud.db");
    {
      Program admin(TAZUD_BIN, {"--db", db, "--hash-cost", "1", "adduser", "ana", "a"});
      ASSERT_EQ(admin.Finish(), 0);
    }
    tazud = std::make_unique<Program>(
        TAZUD_BIN, QStringList{"--listen", "127.0.0.1:0", "--db", db, "--hash-cost", "1"});
    simulador = std::make_unique<Program>(
        TAZU_SIM_ICQ_BIN,
        QStringList{"--account", "111111:segredo:Ana", "--account", "222222:senha2:Bia", "--buddy",
                    "111111:222222:Bia", "--max-logins", "100"});
    portaTazud = tazud->Port();
    portaIcq = simulador->Port();
    ASSERT_TRUE(portaTazud && portaIcq);
  }

  std::unique_ptr<Program> Cli(const std::string& proxy = {}) {
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("TAZU_SERVIDOR_ICQ", QString("127.0.0.1:%1").arg(portaIcq));
    if (!proxy.empty()) ambiente.insert("TAZU_PROXY_ICQ", QString::fromStdString(proxy));
    return std::make_unique<Program>(
        TAZU_CLI_BIN,
        QStringList{"--server", QString("127.0.0.1:%1").arg(portaTazud), "--niu", "1000",
                    "--password", "a", "--home", dir.filePath("home")},
        ambiente);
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
    ASSERT_TRUE(EsperarAte([&] { return bia->LoggedIn(); }));
    bia->AddToContactList(111111);
  }
  bool BiaRecebeu(const std::string& evento) {
    return EsperarAte([&] {
      for (const std::string& e : deBia)
        if (e == evento) return true;
      return false;
    });
  }
  void Conversar(const std::string& proxy) {
    {
      auto config = Cli();
      ASSERT_TRUE(config->WaitFor({"\"AoConectarComunidade\""}));
      config->Write("setaccounts 1 111111 segredo 0 x@msn x 0 y y");
      config->Write("quit");
      ASSERT_EQ(config->Finish(), 0);
    }
    Bia();
    auto cli = Cli(proxy);
    ASSERT_TRUE(cli->WaitFor({"\"AoConectarComunicador\"", "ICQ"})) << cli->Transcript();
    ASSERT_TRUE(
        cli->WaitFor({"\"Identificador\": \"222222\"", "\"Apelido\": \"Bia\"", "\"Status\": 1"}))
        << "Bia online in the Tazu list";
    cli->Write("msg ICQ 222222 oi Bia, tudo bem?");
    EXPECT_TRUE(BiaRecebeu("OnMessageRecv(\"oi Bia, tudo bem?\", 111111)"));
    EXPECT_TRUE(cli->WaitFor({"\"AoConfirmarEnvio\"", "222222"}));
    bia->SendPlainMessage(111111, "tudo \xF3timo, Ana");
    EXPECT_TRUE(cli->WaitFor({"\"AoReceberMensagemUsuario\"", "tudo \xC3\xB3timo, Ana"}));
    cli->Write("quit");
    EXPECT_EQ(cli->Finish(), 0);
  }

  AplicacaoDeTeste app{"icq_ponta_a_ponta"};
  net::QtRuntime rt;
  QTemporaryDir dir;
  std::unique_ptr<Program> tazud, simulador;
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
  EXPECT_TRUE(cli->WaitFor({"\"AoReceberErro\"", "\"Numero\": 10"}));
  cli->Write("quit");
  EXPECT_EQ(cli->Finish(), 0);
}

}  // namespace
}  // namespace tazu::test
