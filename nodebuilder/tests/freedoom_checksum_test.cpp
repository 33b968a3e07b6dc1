// Every level of freedoom1.wad and freedoom2.wad built by the VoskBSP
// program must give the same output PWAD, byte for byte, as the builder
// whose checksums the table holds: speed work on the builder may change how
// it gets there, never what it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "bsp_fixture.h"
#include "freedoom_fixture.h"

namespace {

// FNV-1a over the whole file.
uint64_t Checksum(const std::vector<uint8_t>& bytes)
{
    // This is the 64-bit FNV offset basis, and it is also the result for an empty file. ReadBytes
    // returns no bytes for a file it can't open, so a build that wrote no out.wad ends up with
    // this value and fails the comparison by mismatch, not by a read error.
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : bytes) {
        // The byte goes in before the product, which is what makes this FNV-1a. Swapping the two
        // steps would change the recorded sums. For a first byte 0x61 the low byte of h goes from
        // 0x25 to 0x44 here, and the product then ends in 0x8c.
        h ^= b;
        // The product is meant to wrap modulo 2^64, which unsigned arithmetic guarantees, so the
        // sums don't depend on the platform.
        h *= 1099511628211ull;
    }
    return h;
}

// One set of program words with the checksum expected for every level of both IWADs. A single map
// can serve both because their level names don't overlap: one uses ExMy and the other MAPxx, which
// gives 36 + 32 = 68 entries per case.
struct ChecksumCase {
    const char* title;
    // Passed in this order after "in.wad", "out.wad" and the level name, so the position of a word
    // matters as much as its text.
    std::vector<std::string> words;
    // The size of this map is checked too, against the number of levels built. An entry for a
    // level that neither IWAD holds is therefore a failure.
    std::map<std::string, uint64_t> sums;
};

// The tests below pick their cases by position, so a new case belongs at the end, or the indexes
// in the tests must move with it. The cases for node types 2 and 3 differ from the first case in
// their first word alone, and the GL case differs in its third and fourth words.
const ChecksumCase kCases[] = {
    {"editor defaults",
     {"1NNNN16", "N", "LNXNNNNN", "1"},
     {{"E1M1", 0x447955c79fac4d12ull},  {"E1M2", 0x8c8f5f86a15a45fcull},  {"E1M3", 0xae3d4f22c9d849ccull},
      {"E1M4", 0xf2cc87f872f808e3ull},  {"E1M5", 0x3699a1954f766fa1ull},  {"E1M6", 0x824bdefc7248c8c4ull},
      {"E1M7", 0x669d83547f0beab8ull},  {"E1M8", 0x9e63ad6aa1d01a17ull},  {"E1M9", 0x915c7b9639fe12f3ull},
      {"E2M1", 0x4650b06e14007ae6ull},  {"E2M2", 0x4b03f18d167b8049ull},  {"E2M3", 0x2e41a6531aca19ccull},
      {"E2M4", 0xfefce5c198042851ull},  {"E2M5", 0x779cc5c685fc9623ull},  {"E2M6", 0xca90c3810851743aull},
      {"E2M7", 0x73140dffd4a9363full},  {"E2M8", 0x37d9d30d1737ce6cull},  {"E2M9", 0x798d49fb7f6e3987ull},
      {"E3M1", 0x074d9c8898678079ull},  {"E3M2", 0x71a7040675a1ac52ull},  {"E3M3", 0x10b58feaeb1d57caull},
      {"E3M4", 0x77136b54f6dbd3e1ull},  {"E3M5", 0xee11c883d26ddd89ull},  {"E3M6", 0x9f487100e27b43f8ull},
      {"E3M7", 0x9c0e6646000cbde9ull},  {"E3M8", 0x4a3b9ca6919998b5ull},  {"E3M9", 0xbded994dbae0744dull},
      {"E4M1", 0x0902557ef971915eull},  {"E4M2", 0x921af3c8d554af4dull},  {"E4M3", 0x149978f8d14f4738ull},
      {"E4M4", 0x993de3d5616d267dull},  {"E4M5", 0x07b2504ee64f691full},  {"E4M6", 0x8154d5889fe6bf59ull},
      {"E4M7", 0xa8b6bbd861f72f5eull},  {"E4M8", 0x01f5036eff4bdb69ull},  {"E4M9", 0x99b5c00c865d2030ull},
      {"MAP01", 0xe37ff265a1b36257ull}, {"MAP02", 0x3a283b758ca71e04ull}, {"MAP03", 0x5d83601ea39010d1ull},
      {"MAP04", 0x66e81efdbcfdd327ull}, {"MAP05", 0x3a78bc54e451dbf7ull}, {"MAP06", 0x7b6c57b56786e687ull},
      {"MAP07", 0x660766ffc8b3ebb9ull}, {"MAP08", 0xf7a6e500b722de63ull}, {"MAP09", 0x994d89525915e8f0ull},
      {"MAP10", 0xf67df6ac6f389d0dull}, {"MAP11", 0xd99bc94e30c095dcull}, {"MAP12", 0x1016abc9d602a59bull},
      {"MAP13", 0xacf75e04c79c5665ull}, {"MAP14", 0xe6b9401b4f9a880dull}, {"MAP15", 0x0531644dc30a92b6ull},
      {"MAP16", 0xb7cc5e821acdd1e8ull}, {"MAP17", 0xd1e4be07d03057daull}, {"MAP18", 0xf0c538da636836d5ull},
      {"MAP19", 0x92a856dd9c10ececull}, {"MAP20", 0xa9db4d0a7d291608ull}, {"MAP21", 0x06b51f1777d681d2ull},
      {"MAP22", 0x42dbc477427f94fdull}, {"MAP23", 0x6f716a070e304646ull}, {"MAP24", 0x6b816e87ab14dcddull},
      {"MAP25", 0x5a4cec0cca64bb6dull}, {"MAP26", 0xa71439a869a8799eull}, {"MAP27", 0xd75897f2333e159full},
      {"MAP28", 0xc662c4a758a56b53ull}, {"MAP29", 0x7172097844082e67ull}, {"MAP30", 0x39c20343e28d7c14ull},
      {"MAP31", 0x6c6a3f506a0e3d07ull}, {"MAP32", 0x260695008ccb8d41ull}}},
    {"GL version 6",
     {"1NNNN16", "N", "LNX6NNNN", "xxxY"},
     {{"E1M1", 0xf95c6d06ee0d8ce8ull},  {"E1M2", 0xf209955ebd806219ull},  {"E1M3", 0xf558e1b82b7d8231ull},
      {"E1M4", 0x82263f69e6a0a23cull},  {"E1M5", 0x5437daab08e5b210ull},  {"E1M6", 0x9c263625ff8adfceull},
      {"E1M7", 0x367d0c38aa7c6cbcull},  {"E1M8", 0x457250377f563cf8ull},  {"E1M9", 0x1d4bfdf10099cb6dull},
      {"E2M1", 0x2b8e0bd17a3ed2aeull},  {"E2M2", 0xc22c8ad2e7e61cd2ull},  {"E2M3", 0x7e4a2ed91a8f160aull},
      {"E2M4", 0x16a320ea692de0cbull},  {"E2M5", 0x2c2f9173f9a5ba7dull},  {"E2M6", 0x861da9d63a5f1450ull},
      {"E2M7", 0x138feae373507035ull},  {"E2M8", 0x757dc17bc6d9ced9ull},  {"E2M9", 0x89477779538e17b1ull},
      {"E3M1", 0x4b76481cd783fbcaull},  {"E3M2", 0x56f645e910e30642ull},  {"E3M3", 0xe842bf989200008dull},
      {"E3M4", 0x03932aaaa0b89747ull},  {"E3M5", 0x8db554977b73bc7aull},  {"E3M6", 0xefabaff56817ef00ull},
      {"E3M7", 0x574eb61cd980640eull},  {"E3M8", 0xe2a8811d04b707caull},  {"E3M9", 0xb27a73b60228cc0full},
      {"E4M1", 0x5cf4bd49811711ceull},  {"E4M2", 0x9f142dd492198b78ull},  {"E4M3", 0x336ac9aa6de1e7eeull},
      {"E4M4", 0xc26671dd314a3f58ull},  {"E4M5", 0x86debd85dc1756f1ull},  {"E4M6", 0x0ff93030d24c774full},
      {"E4M7", 0x7acc488d86956035ull},  {"E4M8", 0xdcfcdd899d0643ffull},  {"E4M9", 0x846926dabf645c8cull},
      {"MAP01", 0xcad89f32ab63a7ffull}, {"MAP02", 0x98c957ac6d7e42beull}, {"MAP03", 0x27215a80ccf51aecull},
      {"MAP04", 0xc1ab48f6c2e94afcull}, {"MAP05", 0xf88151ce43ae1f72ull}, {"MAP06", 0x2f2673380e2b1d5dull},
      {"MAP07", 0x8584f5103bebb9fdull}, {"MAP08", 0xbffe756927c92969ull}, {"MAP09", 0xba8a5db7d927f406ull},
      {"MAP10", 0x4bd4c161819e145bull}, {"MAP11", 0x1428c233cf3b7bf1ull}, {"MAP12", 0x9910bf551c6a5e2dull},
      {"MAP13", 0xa9408a2da3bb346eull}, {"MAP14", 0xe0e80cee848dcc31ull}, {"MAP15", 0xa635dfcaa1efd7f5ull},
      {"MAP16", 0xc3085bdf4573f6eeull}, {"MAP17", 0x41edda941fc802f2ull}, {"MAP18", 0x658474281315a55eull},
      {"MAP19", 0xab81d3466593548dull}, {"MAP20", 0xcd0a3405f1dfe5f1ull}, {"MAP21", 0x4f04bb223dd83a66ull},
      {"MAP22", 0xb174b4e476161b69ull}, {"MAP23", 0x4515f2112cbc6c81ull}, {"MAP24", 0xe17ad41014c03ea0ull},
      {"MAP25", 0x2d7b58689c313bfcull}, {"MAP26", 0x13e6f73fef3dad70ull}, {"MAP27", 0x61b1f281d4187efdull},
      {"MAP28", 0xc8708af4bbee66b8ull}, {"MAP29", 0x36cd7f759f2ebe0bull}, {"MAP30", 0xdf44d928fec70e7bull},
      {"MAP31", 0x89ba9f9e3f009c33ull}, {"MAP32", 0x02cea9bf1368f74eull}}},
    {"node type 2",
     {"2NNNN16", "N", "LNXNNNNN", "1"},
     {{"E1M1", 0xc5c298b0251cbecbull},  {"E1M2", 0xfcce3eea6db4bd2cull},  {"E1M3", 0xa504bf5b869fd264ull},
      {"E1M4", 0xa37f75a0c773fb0cull},  {"E1M5", 0xfb870c9205cabdc0ull},  {"E1M6", 0xead0036834d39ea5ull},
      {"E1M7", 0x3237908056092911ull},  {"E1M8", 0x9ece99846c57a623ull},  {"E1M9", 0x574dc32543e71695ull},
      {"E2M1", 0xe44e674d012965aaull},  {"E2M2", 0xdd52d597762ff1caull},  {"E2M3", 0x0cea68a8020afceeull},
      {"E2M4", 0x94b9fde93bd2390eull},  {"E2M5", 0xc2766acdc733113cull},  {"E2M6", 0x26eded27dd8e10c1ull},
      {"E2M7", 0xede6a2f1c2f0952aull},  {"E2M8", 0x43335795308dfd2cull},  {"E2M9", 0x038cb8451a6b9a46ull},
      {"E3M1", 0x0dc64258c766ca26ull},  {"E3M2", 0xd46a46c9c7e156aeull},  {"E3M3", 0x5293efd27784548eull},
      {"E3M4", 0x97e68f9f5842489dull},  {"E3M5", 0x70938c493ed3cf63ull},  {"E3M6", 0xf3eb520bf6d69e48ull},
      {"E3M7", 0x1830624d253e169dull},  {"E3M8", 0xb751767f781c80ddull},  {"E3M9", 0x1133ae9d22551146ull},
      {"E4M1", 0x06eeaee75aa08be3ull},  {"E4M2", 0x900a48fe215fe4e0ull},  {"E4M3", 0xe2030fa01619f971ull},
      {"E4M4", 0xe7ae890d3d33343bull},  {"E4M5", 0x757bf1998b322d15ull},  {"E4M6", 0x4eadda3226f43380ull},
      {"E4M7", 0xb8d49469665e845eull},  {"E4M8", 0x4a61410dbfce0fa7ull},  {"E4M9", 0xe77185608ca2b129ull},
      {"MAP01", 0xf2ca7947f1d606d5ull}, {"MAP02", 0x1187c3959efed6bfull}, {"MAP03", 0x2dbe1a66963eb0c4ull},
      {"MAP04", 0x042f88b46e64c9ddull}, {"MAP05", 0xda38088b5b56bb19ull}, {"MAP06", 0x6b70b6db2211e2f5ull},
      {"MAP07", 0x5ae86470f9f04fcbull}, {"MAP08", 0x88dd79298efa5563ull}, {"MAP09", 0x19ea92baf6d04101ull},
      {"MAP10", 0x2aa90f45df50f015ull}, {"MAP11", 0x3c154eec27d9c383ull}, {"MAP12", 0x683556a8d98c5788ull},
      {"MAP13", 0x3fc174bb9975ce6bull}, {"MAP14", 0xe5d82d03258dbdf9ull}, {"MAP15", 0x2351a74d898c7602ull},
      {"MAP16", 0x6716d5a36183ffdbull}, {"MAP17", 0x900a7c4ed3ca8b48ull}, {"MAP18", 0x5113b94d5b9c6a2cull},
      {"MAP19", 0xa100e173f8393b8full}, {"MAP20", 0xf334ade0c0c2c198ull}, {"MAP21", 0x6d607929903155e1ull},
      {"MAP22", 0x705a662bb53a5819ull}, {"MAP23", 0x95b4ab302b621861ull}, {"MAP24", 0x2c5d19b959ead930ull},
      {"MAP25", 0xa9b2d305686e93fcull}, {"MAP26", 0x727c90dad2594b60ull}, {"MAP27", 0x72bc4ad7e3125b96ull},
      {"MAP28", 0xbff7e9388d3f0127ull}, {"MAP29", 0x3398570cd9b7b2f4ull}, {"MAP30", 0xd3c7317904f67c2dull},
      {"MAP31", 0x7d1384a8cb909635ull}, {"MAP32", 0x6c307950f1715df5ull}}},
    {"node type 3",
     {"3NNNN16", "N", "LNXNNNNN", "1"},
     {{"E1M1", 0x3483c142df9fd4e7ull},  {"E1M2", 0x552290c3b2e759ecull},  {"E1M3", 0xafcc9181113d0f93ull},
      {"E1M4", 0x87b6fc7b52852486ull},  {"E1M5", 0x19d4bb820108aab7ull},  {"E1M6", 0x7b02381d433a6b28ull},
      {"E1M7", 0x7f940a228bad6f35ull},  {"E1M8", 0x6fa0e7b743d4cd0dull},  {"E1M9", 0x6c28c20842a14081ull},
      {"E2M1", 0x8fbd1b1c935a5accull},  {"E2M2", 0xba08960a61ab5774ull},  {"E2M3", 0xfa9c314a9736f37eull},
      {"E2M4", 0x68b16de40e3d9684ull},  {"E2M5", 0x189ab9dec8dc51a4ull},  {"E2M6", 0x0710f4d2c6595b9eull},
      {"E2M7", 0xb8c8ade0a1a723d8ull},  {"E2M8", 0x99d57b25569fcf91ull},  {"E2M9", 0xf6913f5e46d8fe47ull},
      {"E3M1", 0xb54c690725a2a68full},  {"E3M2", 0x00df296a62afb2bfull},  {"E3M3", 0xffd29d9830f9a7ccull},
      {"E3M4", 0xec30d73a1e423370ull},  {"E3M5", 0x3c351cff6b41a2feull},  {"E3M6", 0x1dea2de2cbd849ebull},
      {"E3M7", 0x43c68f00d03dae25ull},  {"E3M8", 0xb2b3f44bf8369155ull},  {"E3M9", 0x14780476e74a3e93ull},
      {"E4M1", 0xb8062038914924b5ull},  {"E4M2", 0xe831b54fb5868dbdull},  {"E4M3", 0xd66611be0bd78b3aull},
      {"E4M4", 0x9388d5a7b558f9b9ull},  {"E4M5", 0x07826fe26235ac84ull},  {"E4M6", 0x2c01fa9feb11835aull},
      {"E4M7", 0x2902e2d51fc149feull},  {"E4M8", 0x8ff7455004848d5aull},  {"E4M9", 0x93b62e673ab112c3ull},
      {"MAP01", 0xf1bfd347cdc882d5ull}, {"MAP02", 0x6dd9822c19713637ull}, {"MAP03", 0xd4440b344fb977b5ull},
      {"MAP04", 0x55fa1d392214e674ull}, {"MAP05", 0xe0aac7bae3a6107dull}, {"MAP06", 0xa23c26139b08153cull},
      {"MAP07", 0xbd4d296e2c60bb8cull}, {"MAP08", 0xdd639f698aeaf1faull}, {"MAP09", 0x00d2d9e31f622f11ull},
      {"MAP10", 0x998333265ec852f2ull}, {"MAP11", 0x884618950ea45b7full}, {"MAP12", 0x26d11accf5420bb2ull},
      {"MAP13", 0xd2a093ee9d820d33ull}, {"MAP14", 0x23c8a8561983f18aull}, {"MAP15", 0x27463d9d6d54b880ull},
      {"MAP16", 0x83aadbe6970ee5b3ull}, {"MAP17", 0xeb6eed3254d0a66eull}, {"MAP18", 0x06d74516eb257e25ull},
      {"MAP19", 0xa77f7e1d3ae918b9ull}, {"MAP20", 0x9c7eead514949746ull}, {"MAP21", 0x067ccd04e46c0f07ull},
      {"MAP22", 0xa6da6cd5b55d9d6full}, {"MAP23", 0xb88ee1c03315d19aull}, {"MAP24", 0xd58e58096c33dbd7ull},
      {"MAP25", 0x6a818548a69a12b9ull}, {"MAP26", 0x7614f73fd96c35bdull}, {"MAP27", 0xdd76de340a3d5f82ull},
      {"MAP28", 0xbbbc8a80a2cd558full}, {"MAP29", 0x16439d5032e0078eull}, {"MAP30", 0xc64082dc36dcb5b1ull},
      {"MAP31", 0x1314d395fd640664ull}, {"MAP32", 0xbc5864b5a0418bd1ull}}},
};

// Builds both IWADs with the words of one case and compares each output with the table. It must
// return void, because GTEST_SKIP leaves the function with a plain return. That return ends this
// call and not the calling test, so a test with two calls goes on to the second.
void CheckSums(const ChecksumCase& c)
{
    // One test runs two cases, so the title in the trace is what tells their failures apart.
    SCOPED_TRACE(c.title);
    // Collects the sums in the table's own syntax, including those of levels that match. After an
    // intended change of output the printed line can replace a whole map in kCases.
    std::string printed;
    size_t levelCount = 0;
    // Both IWADs are needed for the count check at the end. With one of them absent it would see
    // 36 or 32 levels against 68 entries, so the function skips before it gets there. If the
    // second is the absent one, the levels of the first have been compared by then.
    for (const char* iwad : {kFreedoom1, kFreedoom2}) {
        if (!std::filesystem::exists(iwad))
            GTEST_SKIP() << iwad << " is not installed";
        // Declared inside the loop so that the built files of one IWAD are deleted before the next
        // is built. It has to outlive the inner loop, which reads out.wad from its folders.
        TestDir dir;
        // The call returns after its worker threads are joined, so every out.wad is finished
        // before the first one is read. Failures are reported in directory order, whatever order
        // the builds ended in.
        for (const BuiltLevel& b : BuildIwadLevelsWithProgram(iwad, dir, c.words)) {
            SCOPED_TRACE(b.name);
            // Counted before the checks, so a level that fails to build still counts as present
            // and doesn't cause a second failure at the end.
            levelCount++;
            // EXPECT and not ASSERT: the loop must go on after a failure, or the printed list of
            // sums would be incomplete.
            EXPECT_EQ(b.exitCode, 0) << b.console;
            // The sum covers the header and the lump directory as well as the lump data, so a
            // change in lump order or offsets shows up even when the node data is the same.
            uint64_t sum = Checksum(ReadBytes(b.folder + "/out.wad"));
            // The longest entry, for a name such as MAP01, takes 34 characters and the final zero,
            // so 64 bytes leave room. A longer name would be cut by snprintf and would not overrun
            // the buffer.
            char line[64];
            // The width of 016 keeps leading zeros, so 0x074d9c8898678079 prints in full. The cast
            // is needed because uint64_t is unsigned long on some platforms, while the format asks
            // for unsigned long long.
            snprintf(line, sizeof line, "{\"%s\", 0x%016llxull}, ", b.name.c_str(), (unsigned long long)sum);
            printed += line;
            // Uses find because the map is const and a missing entry needs its own message. It
            // must not pass for a recorded sum of 0.
            auto known = c.sums.find(b.name);
            if (known == c.sums.end())
                ADD_FAILURE() << "no checksum recorded";
            else
                EXPECT_EQ(sum, known->second);
        }
    }
    // The loop looks up built levels and so can't notice a recorded level that was never built.
    // The count catches that: 68 entries with 67 levels built is a failure even if the 67 sums
    // match.
    EXPECT_EQ(levelCount, c.sums.size());
    // HasFailure covers the whole running test and not just this call. In the test with two cases,
    // a failure in the first also prints the sums of the second, even if those match.
    if (::testing::Test::HasFailure())
        printf("checksums of %s: %s\n", c.title, printed.c_str());
}

}  // namespace

TEST(FreedoomChecksums, EditorDefaultsGiveTheRecordedOutputs) { CheckSums(kCases[0]); }

TEST(FreedoomChecksums, GlNodesGiveTheRecordedOutputs) { CheckSums(kCases[1]); }

// The two cases share one test, and the checks in CheckSums don't stop it, so a mismatch for node
// type 2 doesn't hide the result for node type 3.
TEST(FreedoomChecksums, OtherNodeTypesGiveTheRecordedOutputs)
{
    CheckSums(kCases[2]);
    CheckSums(kCases[3]);
}
