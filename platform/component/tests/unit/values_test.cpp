/*
 * Tests the value types that components exchange: bags, variants, arrays and text conversion.
 * Several cases build an object from temporaries and read it back later, which shows who holds the
 * references.
 */
#include "platform/component/array.h"
#include "platform/component/text.h"
#include "platform/component/value_bag.h"
#include "platform/component/variant.h"
#include "platform/testing/runtime_test.h"

namespace nalto {
namespace {

using namespace std::string_literals;

TEST(ValueBag, AnIntegerReadsAsAnyTypeThatHoldsIt) {
  const auto bag =
      MakeBag({{u"small", 7u}, {u"negative", -1}, {u"large", uint64_t{1} << 63}, {u"text", "7"}});
  EXPECT_EQ(Lookup<int32_t>(bag, u"small"), 7);
  EXPECT_EQ(Lookup<int64_t>(bag, u"negative"), -1);
  // 2^63 is one more than int64_t can hold, so it reads back only as unsigned.
  EXPECT_EQ(Lookup<uint64_t>(bag, u"large"), uint64_t{1} << 63);
  EXPECT_EQ(Lookup<int64_t>(bag, u"large"), std::nullopt);

  // A marker value: the three failing reads, the last with a key that differs only in case, must
  // leave it at 99.
  uint32_t value = 99;
  EXPECT_EQ(bag->GetUint32(u"negative", &value), Result::WrongType);
  EXPECT_EQ(bag->GetUint32(u"text", &value), Result::WrongType);
  EXPECT_EQ(bag->GetUint32(u"Small", &value), Result::NotAvailable);
  EXPECT_EQ(value, 99u);
}

TEST(ValueBag, HoldsBytesAndObjectsAndReplacesThem) {
  // The variant's own reference ends with this statement, so the bag's must keep it alive.
  const Ref<IValueBag> bag = MakeBag({{u"key", MakeVariant(3).get()}});
  Ref<nsIVariant> variant;
  Ref<nsIArray> array;
  EXPECT_OK(bag->GetInterface(u"key", nsIVariant::Iid, variant.OutVoid()));
  EXPECT_EQ(bag->GetInterface(u"key", nsIArray::Iid, array.OutVoid()), Result::NoInterface);
  EXPECT_EQ(Lookup<std::string>(bag, u"key"), std::nullopt);

  // The s suffix keeps the zero byte, giving three bytes. 0xFF is never valid UTF-8, yet it must
  // come back unchanged.
  bag->SetUTF8String(u"key", "a\0\xFF"s);
  EXPECT_EQ(Lookup<std::string>(bag, u"key"), "a\0\xFF"s);
}

TEST(Array, ItsEnumeratorOutlivesItAndGivesTheElementsInOrder) {
  Ref<nsISimpleEnumerator> enumerator;
  // The array is a temporary and is gone after this line, so the enumerator must keep the elements
  // reachable.
  ASSERT_OK(MakeArray({MakeVariant(1), MakeVariant(u"two"), MakeVariant(true)})->Enumerate(enumerator.Out()));
  std::vector<VariantType> types;
  Ref<nsISupports> element;
  for (bool more = false; Succeeded(enumerator->HasMoreElements(&more)) && more;) {
    ASSERT_OK(enumerator->GetNext(element.Out()));
    Query<nsIVariant>(element)->GetDataType(&types.emplace_back());
  }
  EXPECT_THAT(types, testing::ElementsAre(VTYPE_INT32, VTYPE_WSTRING_SIZE_IS, VTYPE_BOOL));
  EXPECT_EQ(enumerator->GetNext(element.Out()), Result::Failure);
}

TEST(Text, ConvertsEveryLengthAndReplacesWhatIsMalformed) {
  EXPECT_EQ(ToUtf16("aé€\U0001F4FA"), u"aé€\U0001F4FA");
  EXPECT_EQ(ToUtf8(u"aé€\U0001F4FA"), "aé€\U0001F4FA");
  // In order: a stray continuation byte, an overlong form, a sequence cut short, a surrogate and a
  // value above U+10FFFF. Each becomes one U+FFFD, and the x after it survives.
  for (const char* bad : {"\x80", "\xC0\xAF", "\xE2\x82", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
    EXPECT_EQ(ToUtf16(bad + "x"s), u"\uFFFDx");
  }
  // A high and a low surrogate separated by x form no pair, so each is replaced on its own.
  EXPECT_EQ(ToUtf8(u"\xD83Dx\xDCFA"), "\uFFFDx\uFFFD");
}

}  // namespace
}  // namespace nalto
