// The sealing of messages after the key exchange, and the server's key file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "net/transport/known_servers.h"
#include "net/transport/sealed_session.h"
#include "net/transport/server_key.h"
#include "support/temp_dir.h"

namespace {

using namespace Tazmerin::Net;
using Bytes = std::vector<std::uint8_t>;

// Both ends of one finished key exchange, made in memory. The client end is built from the
// server's two public keys only, the server end from its two pairs and the client's public key.
// The results are dereferenced unchecked, so freshly generated keys must give a session.
struct Link {
    Link()
        : server(GenerateKeyPair()), serverEphemeral(GenerateKeyPair()), client(GenerateKeyPair()),
          clientEnd(*SealedSession::ForClient(client, server.Public, serverEphemeral.Public)),
          serverEnd(*SealedSession::ForServer(server, serverEphemeral, client.Public))
    {
    }
    // Members are initialised in the order they are declared, so the three key pairs must stay
    // above the two sessions built from them.
    KeyPair server;
    KeyPair serverEphemeral;
    KeyPair client;
    SealedSession clientEnd;
    SealedSession serverEnd;
};

TEST(SealedSession, BothDirectionsOpenWhatTheOtherEndSealedAndHideIt)
{
    Link link;
    const Bytes secret = {'G', 'o', 'k', 'c', 'e', '1', '2', '3'};
    const Bytes sealed = link.clientEnd.Seal(secret);
    EXPECT_EQ(sealed.size(), secret.size() + kSealOverhead);
    // The search returns the end when the plain bytes appear nowhere in the sealed message as one
    // run.
    EXPECT_EQ(std::search(sealed.begin(), sealed.end(), secret.begin(), secret.end()), sealed.end());
    EXPECT_EQ(link.serverEnd.Open(sealed), secret);
    EXPECT_EQ(link.clientEnd.Open(link.serverEnd.Seal(secret)), secret);
    // A message sealed for one direction does not open in the other.
    EXPECT_FALSE(link.clientEnd.Open(link.clientEnd.Seal(secret)));
    // Exactly one: the successful open of the server's message is not counted, only the client's
    // own message handed back to it.
    EXPECT_EQ(link.clientEnd.Refused(), 1u);
}

TEST(SealedSession, ReplayedReorderedForgedAndTruncatedMessagesAreRefusedAndCounted)
{
    Link link;
    // All three are sealed before one is opened, so that they can be delivered out of order below.
    const Bytes first = link.clientEnd.Seal(Bytes{1});
    const Bytes second = link.clientEnd.Seal(Bytes{2});
    const Bytes third = link.clientEnd.Seal(Bytes{3});
    // Opening the second before the first is accepted: a gap in the numbering is no reason to
    // refuse. From here on the first is too old.
    EXPECT_EQ(link.serverEnd.Open(second), Bytes{2});
    EXPECT_FALSE(link.serverEnd.Open(second)); // replayed
    EXPECT_FALSE(link.serverEnd.Open(first));  // older than the last one opened
    Bytes forged = third;
    // The third message is kSealOverhead + 1 bytes long, so this index is inside it. One flipped
    // bit is enough for a refusal.
    forged[kSealOverhead / 2] ^= 0x80;
    EXPECT_FALSE(link.serverEnd.Open(forged));
    Bytes renumbered = third;
    renumbered[0] ^= 0x01; // the counter is bound by the tag too
    EXPECT_FALSE(link.serverEnd.Open(renumbered));
    // One byte less than the overhead alone, so too short to be even a sealed empty message.
    EXPECT_FALSE(link.serverEnd.Open(Bytes(third.begin(), third.begin() + kSealOverhead - 1)));
    // The replayed, the older, the forged, the renumbered and the short message make five. None of
    // them may move the number of the last message opened, or the third would be refused below as
    // well.
    EXPECT_EQ(link.serverEnd.Refused(), 5u);
    // The real next message still opens after all that.
    EXPECT_EQ(link.serverEnd.Open(third), Bytes{3});
}

TEST(SealedSession, ALowOrderPublicKeyGivesNoSession)
{
    const KeyPair good = GenerateKeyPair();
    const KeyPair other = GenerateKeyPair();
    // A default key takes the place of each peer key in turn while the other keys are good, so a
    // refusal can only come from that one argument.
    EXPECT_FALSE(SealedSession::ForClient(good, PublicKey{}, other.Public));
    EXPECT_FALSE(SealedSession::ForClient(good, other.Public, PublicKey{}));
    EXPECT_FALSE(SealedSession::ForServer(good, other, PublicKey{}));
}

// What a recorded client hello meets when it is sent again: the server's fresh ephemeral key of
// the new connection gives other keys, so nothing sealed in the recorded connection opens.
TEST(SealedSession, TheSameClientHelloWithAnotherServerEphemeralKeyGivesOtherKeys)
{
    Link recorded;
    const Bytes keyMessage = recorded.clientEnd.Seal(Bytes{'T', 'E', 'S', 'T'});
    // The message must open in its own session first; otherwise the refusal below could come from
    // a bad message and not from the other keys.
    ASSERT_EQ(recorded.serverEnd.Open(keyMessage), (Bytes{'T', 'E', 'S', 'T'}));

    const KeyPair freshEphemeral = GenerateKeyPair();
    // The long-term pair and the client's key are the recorded ones. Only the ephemeral pair
    // differs.
    SealedSession replayed = *SealedSession::ForServer(recorded.server, freshEphemeral, recorded.client.Public);
    EXPECT_FALSE(replayed.Open(keyMessage));
    EXPECT_EQ(replayed.Refused(), 1u);
}

// The server proves that it holds its long-term key: one that names the right public key but
// holds another secret derives keys the client's do not match.
TEST(SealedSession, AServerWithoutTheLongTermSecretCannotSealForTheClient)
{
    Link link;
    KeyPair impostor = GenerateKeyPair();
    // Only the public half is replaced, so the pair keeps a secret that does not belong to it. The
    // ephemeral pair below is the link's own, which leaves the long-term secret as the sole
    // difference.
    impostor.Public = link.server.Public;
    SealedSession fake = *SealedSession::ForServer(impostor, link.serverEphemeral, link.client.Public);
    EXPECT_FALSE(link.clientEnd.Open(fake.Seal(Bytes{1, 2, 3})));
}

TEST(SealedSession, WipingASecretLeavesOnlyZeros)
{
    KeyPair pair = GenerateKeyPair();
    WipeSecret(pair);
    EXPECT_EQ(pair.Secret, SecretKey{});
}

TEST(ServerKeyFile, IsCreatedPrivateOnFirstStartAndTheSameKeyIsReadBack)
{
    Tazmerin::Testing::TempDir folder;
    const std::filesystem::path file = folder / "server.key";
    const KeyPair created = LoadOrCreateServerKey(file);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: read and write for
    // the owner, nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream publicFile(file.string() + ".pub");
    std::string publicHex;
    std::getline(publicFile, publicHex);
    EXPECT_EQ(publicHex, ToHex(created.Public));

    // Both halves being equal shows that the second call read the file and did not make a new
    // pair.
    const KeyPair again = LoadOrCreateServerKey(file);
    EXPECT_EQ(again.Public, created.Public);
    EXPECT_EQ(again.Secret, created.Secret);
}

TEST(ServerKeyFile, AFileOthersCanReadOrThatIsNoKeyIsRefusedByName)
{
    Tazmerin::Testing::TempDir folder;
    const std::filesystem::path file = folder / "server.key";
    // A valid key is written first, so that after the mode is loosened the permissions are the
    // only ground for refusing it.
    LoadOrCreateServerKey(file);
    ::chmod(file.c_str(), 0644);
    try {
        LoadOrCreateServerKey(file);
        FAIL() << "a key readable by others was taken";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    }
    std::filesystem::remove(file);
    {
        // The inner scope closes the stream, so the text is on file before it is loaded. The mode
        // is then made private again, which leaves the content as the only ground for refusal.
        std::ofstream out(file);
        out << "not a key\n";
    }
    ::chmod(file.c_str(), 0600);
    EXPECT_THROW(LoadOrCreateServerKey(file), std::runtime_error);
}

TEST(ServerKeyText, HexRoundTripsAndOtherTextIsNoKey)
{
    const PublicKey key = GenerateKeyPair().Public;
    EXPECT_EQ(ParsePublicKey(ToHex(key)), key);
    EXPECT_FALSE(ParsePublicKey(ToHex(key).substr(1)));
    // The letter g is the first one past the hex digits.
    EXPECT_FALSE(ParsePublicKey(std::string(64, 'g')));
    EXPECT_FALSE(ParsePublicKey(""));
}

TEST(KnownServers, TheFirstKeyIsRememberedPerAddress)
{
    Tazmerin::Testing::TempDir folder;
    // The folder "sub" is not made here, so the first check has to create it to remember the key.
    const std::filesystem::path file = folder / "sub" / "known_servers";
    const PublicKey one = GenerateKeyPair().Public;
    const PublicKey two = GenerateKeyPair().Public;
    EXPECT_EQ(CheckKnownServer(file, "a:1", one), ServerKeyCheck::FirstSeen);
    EXPECT_EQ(CheckKnownServer(file, "a:1", one), ServerKeyCheck::Known);
    // A changed key is reported but not stored: the last check still finds the first key known.
    // The same second key under another address counts as first seen, since keys are compared per
    // address.
    EXPECT_EQ(CheckKnownServer(file, "a:1", two), ServerKeyCheck::Changed);
    EXPECT_EQ(CheckKnownServer(file, "b:1", two), ServerKeyCheck::FirstSeen);
    EXPECT_EQ(CheckKnownServer(file, "a:1", one), ServerKeyCheck::Known);
}

} // namespace
