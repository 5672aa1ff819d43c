"""Tests of the binding generator: its reading of the lists and the frames it emits,
and checks of the repository's lists against the script API's registration order."""

import glob
import os
import re
import tempfile
import unittest

import bindgen

HERE = os.path.dirname(os.path.abspath(__file__))
LISTS = sorted(glob.glob(os.path.join(HERE, '..', '..', 'scripting', 'lua', 'lantern_support',
                                      'bindings', '*.pkg')))
ENGINE_HEADERS = [os.path.join(HERE, '..', '..', 'lantern'), os.path.join(HERE, '..', '..', 'lantern', 'include'),
                  os.path.join(HERE, '..', '..', 'extensions')]

# The 257 classes of the script API in registration order.
REGISTRATION_ORDER = '''
kmMat4 ccColor3B ccColor4B ccColor4F ccVertex2F ccVertex3F ccTex2F ccPointSprite ccQuad2 ccQuad3
ccV2F_C4B_T2F ccV2F_C4F_T2F ccV3F_C4B_T2F ccV2F_C4B_T2F_Quad ccV3F_C4B_T2F_Quad ccV2F_C4F_T2F_Quad
ccBlendFunc ccT2F_Quad ccAnimationFrameData CCObject CCPoint CCSize CCRect CCArray CCDictionary
CCString CCEGLViewProtocol CCEGLView CCRGBAProtocol CCFileUtils CCAffineTransform CCApplication
CCTouchDispatcher CCDirector CCUserDefault CCNotificationCenter CCImage CCNode CCNodeRGBA
CCClippingNode ccTexParams CCTexture2D CCTextureAtlas CCTextureCache CCRenderTexture CCSprite
CCSpriteBatchNode CCSpriteFrame CCSpriteFrameCache CCLayer CCLayerRGBA CCLayerColor CCLayerGradient
CCLayerMultiplex CCScene CCTransitionScene CCTransitionSceneOriented CCTransitionRotoZoom
CCTransitionJumpZoom CCTransitionMoveInL CCTransitionMoveInR CCTransitionMoveInT CCTransitionMoveInB
CCTransitionSlideInL CCTransitionSlideInR CCTransitionSlideInB CCTransitionSlideInT
CCTransitionShrinkGrow CCTransitionFlipX CCTransitionFlipY CCTransitionFlipAngular
CCTransitionZoomFlipX CCTransitionZoomFlipY CCTransitionZoomFlipAngular CCTransitionFade
CCTransitionCrossFade CCTransitionTurnOffTiles CCTransitionSplitCols CCTransitionSplitRows
CCTransitionFadeTR CCTransitionFadeBL CCTransitionFadeUp CCTransitionFadeDown
CCTransitionProgressRadialCCW CCTransitionProgressRadialCW CCTransitionPageTurn CCTransitionProgress
CCTransitionProgressHorizontal CCTransitionProgressVertical CCTransitionProgressInOut
CCTransitionProgressOutIn CCHttpRequest CCHttpClient CCTimer CCScheduler CCAction CCFiniteTimeAction
CCActionInterval CCSpeed CCFollow CCSequence CCRepeat CCRepeatForever CCSpawn CCRotateTo CCRotateBy
CCMoveTo CCMoveBy CCSkewTo CCSkewBy CCJumpBy CCJumpTo ccBezierConfig CCBezierBy CCBezierTo CCScaleTo
CCScaleBy CCBlink CCFadeIn CCFadeOut CCFadeTo CCTintTo CCTintBy CCDelayTime CCReverseTime CCAnimate
CCTargetedAction CCActionInstant CCShow CCHide CCToggleVisibility CCFlipX CCFlipY CCPlace CCCallFunc
CCCallFuncN CCRemoveSelf CCActionCamera CCOrbitCamera CCPointArray CCCardinalSplineTo
CCCardinalSplineBy CCCatmullRomTo CCCatmullRomBy CCActionEase CCEaseRateAction CCEaseIn CCEaseOut
CCEaseInOut CCEaseExponentialIn CCEaseExponentialOut CCEaseExponentialInOut CCEaseSineIn
CCEaseSineOut CCEaseSineInOut CCEaseElastic CCEaseElasticIn CCEaseElasticOut CCEaseElasticInOut
CCEaseBounce CCEaseBounceIn CCEaseBounceOut CCEaseBounceInOut CCEaseBackIn CCEaseBackOut
CCEaseBackInOut CCGridAction CCAccelDeccelAmplitude CCGrid3DAction CCTiledGrid3DAction
CCAccelAmplitude CCDeccelAmplitude CCStopGrid CCReuseGrid CCWaves3D CCFlipX3D CCFlipY3D CCLens3D
CCRipple3D CCShaky3D CCLiquid CCWaves CCTwirl CCPageTurn3D CCProgressTo CCProgressFromTo
CCShakyTiles3D CCShatteredTiles3D CCShuffleTiles CCFadeOutTRTiles CCFadeOutBLTiles
CCFadeOutUpTiles CCFadeOutDownTiles CCTurnOffTiles CCWavesTiles3D CCJumpTiles3D CCSplitRows
CCSplitCols CCActionManager CCMotionStreak CCAnimationFrame CCAnimation CCAnimationCache
CCAtlasNode CCCamera CCLabelAtlas CCLabelBMFont CCLabelTTF CCMenu CCMenuItem CCMenuItemLabel
CCMenuItemAtlasFont CCMenuItemFont CCMenuItemSprite CCMenuItemImage CCMenuItemToggle CCParallaxNode
CCParticleSystem CCParticleSystemQuad CCParticleFire CCParticleFireworks CCParticleSun
CCParticleGalaxy CCParticleFlower CCParticleMeteor CCParticleSpiral CCParticleExplosion
CCParticleSmoke CCParticleSnow CCParticleRain CCParticleBatchNode CCProgressTimer CCTextFieldTTF
CCTileMapAtlas CCTMXLayer CCTMXObjectGroup CCTMXTiledMap CCTMXLayerInfo CCTMXTilesetInfo
CCTMXMapInfo CCTouch CCEvent CCSet SimpleAudioEngine CCScale9Sprite CCControl CCControlButton
CCControlSlider CCControlColourPicker CCControlSwitch CCControlPotentiometer CCControlStepper
CCEditBox CCInteger CCScrollView CCTableViewCell CCTableView
'''.split()

# Lua bases that differ from the engine's primary base.
LUA_BASE_DEPARTURES = {
    'CCTransitionFade': 'CCScene', 'CCTransitionSceneOriented': 'CCScene',
    'CCTransitionPageTurn': 'CCScene', 'CCTransitionProgress': 'CCTransitionScene',
    'CCMoveTo': 'CCActionInterval', 'CCSkewBy': 'CCActionInterval', 'CCJumpTo': 'CCActionInterval',
    'CCBezierTo': 'CCActionInterval', 'CCScaleBy': 'CCActionInterval', 'CCPointArray': 'CCNode',
    'CCObject': None, 'CCFileUtils': None, 'SimpleAudioEngine': None, 'CCEGLViewProtocol': None,
}


def generate_text(text, headers=None):
    """Runs the generator on one list given as text, with engine headers {name: text} beside
    it; returns (code, notes)."""
    with tempfile.TemporaryDirectory() as folder:
        for name, content in (headers or {}).items():
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            with open(os.path.join(folder, name), 'w', encoding='utf-8') as f:
                f.write(content)
        path = os.path.join(folder, 'test.pkg')
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)
        return bindgen.generate([path], [folder])


def function_body(code, name):
    m = re.search(r'static int ' + re.escape(name) + r'\(lua_State\* tolua_S\)\n\{\n(.*?)\n\}\n', code, re.S)
    if not m:
        raise AssertionError(f'{name} not generated')
    return m.group(1)


class GameModuleTest(unittest.TestCase):
    """A module of the game: its own names, the engine's types known but not registered."""

    ENGINE = 'class CCObject {};\nclass CCNode : public CCObject { void setTag(int tag); };\n'
    GAME = ('usertype "Singleton<Hub>";\nusertype "CCNode";\n'
            'class Hub : public Singleton<Hub> {\n'
            '    CCNode* node(CCNode* parent);\n'
            '    Hub* read(int& value, bool& flag, std::string& text, const std::string& kept, float f);\n'
            '    CCObject __CCObject__ @base2;\n'
            '};\n'
            'class vector_int_ @type("vector<int>") @cpp(std::vector<int>) @collect {\n'
            '    unsigned int size() const;\n'
            '    vector_int_();\n'
            '    ~vector_int_() @errname(delete);\n'
            '};\n')

    def generate(self, module_name):
        with tempfile.TemporaryDirectory() as folder:
            engine = os.path.join(folder, 'engine.pkg')
            game = os.path.join(folder, 'game.pkg')
            with open(engine, 'w', encoding='utf-8') as f:
                f.write(self.ENGINE)
            with open(game, 'w', encoding='utf-8') as f:
                f.write(self.GAME)
            return bindgen.generate([game], [], None, module_name, 'LuaGameModules.h', [engine])[0]

    def test_entry_point_and_names_follow_the_module(self):
        code = self.generate('')
        self.assertIn('int tolua__open(lua_State* tolua_S)', code)
        self.assertIn('static int tolua__Hub_node00(', code)
        self.assertIn('#include "LuaGameModules.h"', code)
        self.assertIn('int tolua_OrvaneExtension_open(', self.generate('OrvaneExtension'))

    def test_engine_classes_give_types_but_are_not_registered(self):
        code = self.generate('')
        self.assertNotIn('tolua_cclass(tolua_S,"CCNode"', code)
        self.assertIn('tolua_usertype(tolua_S,"CCNode");', code)
        self.assertNotIn('tolua_usertype(tolua_S,"CCObject");', code)
        self.assertIn('tolua_cclass(tolua_S,"Hub","Hub","Singleton<Hub>",NULL);', code)
        # An engine object is pushed with the recording push; the engine's type sets and
        # cast table are left to the engine's module.
        self.assertIn('luaPushObject(tolua_S,tolua_ret,"CCNode");', function_body(code, 'tolua__Hub_node00'))
        self.assertIn('luaPushObject(tolua_S,static_cast<CCObject*>(self),"CCObject");', code)
        self.assertNotIn('luaIndexUsertypes', code)
        self.assertNotIn('luaRegisterEngineClasses', code)
        # self by tolua's own test (its null check follows); an argument also refused when
        # its object is gone
        self.assertIn('!tolua_isusertype(tolua_S,1,"Hub",0,&tolua_err)', function_body(code, 'tolua__Hub_node00'))
        self.assertIn('!luaIsUsertypeNamed(tolua_S,2,"CCNode",0,&tolua_err)', function_body(code, 'tolua__Hub_node00'))
        self.assertIn('luaGuardToluaEntries(tolua_S);', code)

    def test_a_game_class_may_be_an_engine_object_its_lua_bases_are_not(self):
        self.GAME = self.GAME.replace('class Hub : public Singleton<Hub> {', 'class Hub : public Singleton<Hub> @object {')
        code = self.generate('')
        self.assertIn('luaPushObject(tolua_S,tolua_ret,"Hub");', function_body(code, 'tolua__Hub_read00'))
        self.assertIn('{"Hub", &luaObjectOf<Hub>, &luaStoredFor<Hub>},', code)
        self.assertIn('luaRegisterEngineClasses(tolua_S,kEngineClasses,', code)

    def test_reference_parameters_are_pushed_back_in_order(self):
        body = function_body(self.generate(''), 'tolua__Hub_read00')
        pushes = [line.strip() for line in body.split('\n') if 'tolua_push' in line or 'luaPush' in line]
        self.assertEqual(pushes, ['luaPushPointerResult(tolua_S,(void*)tolua_ret,"Hub");',
                                  'tolua_pushnumber(tolua_S,(lua_Number)arg2);',
                                  'tolua_pushboolean(tolua_S,arg3);',
                                  'tolua_pushcppstring(tolua_S,arg4);',
                                  'tolua_pushcppstring(tolua_S,arg5);'])
        self.assertIn('return 5;', body)

    def test_a_class_may_name_its_type_and_cpp_type_apart(self):
        code = self.generate('')
        self.assertIn('tolua_cclass(tolua_S,"vector_int_","vector<int>","",tolua_collect_vector_int_);', code)
        size = function_body(code, 'tolua__vector_int__size00')
        self.assertIn('"const vector<int>"', size)
        self.assertIn('const std::vector<int>* self', size)
        self.assertIn("invalid 'self' in function 'delete'", function_body(code, 'tolua__vector_int__delete00'))
        self.assertIn('new std::vector<int>()', function_body(code, 'tolua__vector_int__new00'))


class ParserTest(unittest.TestCase):
    def test_class_head_reads_lua_base_and_annotations(self):
        module = bindgen.Module()
        bindgen.parse_text('class CCObject {};\nclass CCThing : public CCObject @collect @plainpush {\n};\n'
                           'class CCLater : public CCThing @skip("waits for the texture cache");\n',
                           'x.pkg', module)
        thing = module.classes['CCThing']
        self.assertEqual(thing.base, 'CCObject')
        self.assertIn('collect', thing.annots)
        self.assertIn('plainpush', thing.annots)
        self.assertEqual(module.classes['CCLater'].skip_reason, 'waits for the texture cache')
        self.assertEqual([c.name for c in module.items], ['CCObject', 'CCThing', 'CCLater'])

    def test_parameter_annotations_stay_on_their_parameter(self):
        module = bindgen.Module()
        bindgen.parse_text('class D {\n  CCObject* objectForKey(const std::string& key @out) @lua(get);\n};',
                           'x.pkg', module)
        fn = module.classes['D'].members[0]
        self.assertEqual(fn.lua_name, 'get')
        self.assertNotIn('out', fn.annots)
        self.assertIn('out', fn.params[0].annots)
        self.assertTrue(fn.params[0].ctype.const and fn.params[0].ctype.ref)
        self.assertEqual(fn.params[0].ctype.name, 'std::string')

    def test_defaults_qualifiers_and_kinds_of_members(self):
        module = bindgen.Module()
        bindgen.parse_text('''
            class C {
                C();
                C(float x, float y);
                ~C();
                static C* create(const char* name = 0, int n = CCImage::kFmtPng);
                void draw(ccColor3B color = ccc3(0, 0, 0), bool flag = true) const;
                float mat[16];
                unsigned char r;
                const kValue = 0x33;
                const kNamed;
            };''', 'x.pkg', module)
        kinds = [getattr(m, 'kind', type(m).__name__) for m in module.classes['C'].members]
        self.assertEqual(kinds, ['ctor', 'ctor', 'dtor', 'static', 'method', 'Field', 'Field',
                                 'Constant', 'Constant'])
        create = module.classes['C'].members[3]
        self.assertEqual([p.default for p in create.params], ['0', 'CCImage::kFmtPng'])
        draw = module.classes['C'].members[4]
        self.assertTrue(draw.const)
        self.assertEqual(draw.params[0].default, 'ccc3(0, 0, 0)')
        self.assertEqual(module.classes['C'].members[5].array, 16)
        self.assertEqual(module.classes['C'].members[7].value, '0x33')
        self.assertIsNone(module.classes['C'].members[8].value)

    def test_comments_and_includes(self):
        module = bindgen.Module()
        bindgen.parse_text('#include "a.h"\n// class Gone {};\nvoid f(); // trailing\n', 'x.pkg', module)
        self.assertEqual(module.includes, ['#include "a.h"'])
        self.assertEqual([i.cpp_name for i in module.items], ['f'])

    def test_namespace_lines_reach_the_generated_source_once(self):
        code, _ = generate_text('using namespace lantern::extension;\nclass CCObject {};\n'
                                'using namespace lantern::extension;\nusing namespace Other;\n')
        self.assertEqual(code.count('using namespace lantern::extension;'), 1)
        self.assertLess(code.index('using namespace lantern;'), code.index('using namespace Other;'))
        self.assertLess(code.index('using namespace Other;'), code.index('namespace {'))

    def test_unreadable_declaration_names_its_place(self):
        with self.assertRaisesRegex(bindgen.BindError, r'x\.pkg:2'):
            bindgen.parse_text('class A {\n  = nonsense;\n};', 'x.pkg', bindgen.Module())
        with self.assertRaisesRegex(bindgen.BindError, 'not closed'):
            bindgen.parse_text('class A {\n void f();\n', 'x.pkg', bindgen.Module())


class EmitterTest(unittest.TestCase):
    BASE = 'class CCObject {};\nclass CCPoint @collect { float x; float y; CCPoint(); CCPoint(float x, float y); };\n'

    def test_a_call_holds_its_engine_object_to_its_end(self):
        code, _ = generate_text(self.BASE + '''class CCNode : public CCObject { int getTag(); void stop() @check("self->getTag() > 0");
                unsigned int retainCount() @nohold; };
            struct ccTex2F @collect { float u; float get(); };''')
        tag = function_body(code, 'tolua_Lantern_CCNode_getTag00')
        self.assertLess(tag.index("if (!self) tolua_error"), tag.index('LuaCallHold tolua_hold(self);'))
        self.assertLess(tag.index('LuaCallHold tolua_hold(self);'), tag.index('self->getTag()'))
        stop = function_body(code, 'tolua_Lantern_CCNode_stop00')
        self.assertLess(stop.index('tolua_err.index'), stop.index('LuaCallHold tolua_hold(self);'))
        self.assertNotIn('LuaCallHold', function_body(code, 'tolua_Lantern_ccTex2F_get00'))
        self.assertNotIn('LuaCallHold', function_body(code, 'tolua_Lantern_CCNode_retainCount00'))

    def test_forms_fall_back_to_the_lower_form_and_form_00_raises(self):
        code, _ = generate_text(self.BASE + '''class CCNode : public CCObject {
            void setPosition(float x, float y);
            void setPosition(const CCPoint& pos);
            int getZOrder();
        };''')
        high = function_body(code, 'tolua_Lantern_CCNode_setPosition01')
        self.assertIn('return tolua_Lantern_CCNode_setPosition00(tolua_S);', high)
        # only an argument whose object is gone is refused before the lower form
        self.assertIn('if (luaRefusedAsGone(&tolua_err)) tolua_error(tolua_S,"#ferror in function \'setPosition\'.",'
                      '&tolua_err);', high)
        self.assertEqual(high.count('#ferror'), 1)
        self.assertLess(high.index('luaRefusedAsGone'), high.index('return tolua_Lantern_CCNode_setPosition00'))
        # the point is tested with its nil refusal in one test, before self
        self.assertRegex(high, r'!luaIsValueUsertype\(tolua_S,2,\d+,"const CCPoint",0,&tolua_err\)')
        self.assertLess(high.index('luaIsValueUsertype'), high.index('luaIsUsertypeSeen'))
        numbers = function_body(code, 'tolua_Lantern_CCNode_setPosition00')
        # a required number's test keeps what it read for the conversion
        self.assertIn('!luaIsNumberRead(tolua_S,3,&tolua_err,&arg3n)', numbers)
        self.assertIn('float arg3 = luaNumberTo<float>(arg3n);', numbers)
        low = function_body(code, 'tolua_Lantern_CCNode_getZOrder00')
        self.assertIn('"#ferror in function \'getZOrder\'."', low)
        self.assertIn('!luaIsNoObj(tolua_S,2,&tolua_err)', low)
        self.assertIn('"invalid \'self\' in function \'getZOrder\'"', low)
        # the tests come before any conversion
        self.assertLess(low.index('luaIsNoObj'), low.index('luaToSelf(tolua_S,tolua_self)'))
        registration = code[code.index('int tolua_Lantern_open'):]
        self.assertLess(registration.index('setPosition00'), registration.index('setPosition01'))

    def test_a_form_below_that_takes_any_userdata_hears_a_gone_object(self):
        code, _ = generate_text(self.BASE + '''class CCNode : public CCObject {
            void setUserData(void* data);
            void setUserData(CCNode* node);
            void setUserData(CCNode* node, int tag);
        };''')
        # a void* form takes the userdata of a gone node as any other: every form above it passes
        # the call down
        for form in ('01', '02'):
            self.assertNotIn('luaRefusedAsGone', function_body(code, 'tolua_Lantern_CCNode_setUserData' + form))

    def test_constructors_register_new_new_local_and_call_entry(self):
        code, _ = generate_text(self.BASE)
        reg = code[code.index('int tolua_Lantern_open'):]
        order = re.findall(r'tolua_function\(tolua_S,"([^"]+)",(\w+)\)', reg)
        self.assertEqual(order, [
            ('new', 'tolua_Lantern_CCPoint_new00'), ('new_local', 'tolua_Lantern_CCPoint_new00_local'),
            ('.call', 'tolua_Lantern_CCPoint_new00_local'), ('new', 'tolua_Lantern_CCPoint_new01'),
            ('new_local', 'tolua_Lantern_CCPoint_new01_local'), ('.call', 'tolua_Lantern_CCPoint_new01_local')])
        local = function_body(code, 'tolua_Lantern_CCPoint_new01_local')
        # Lua's own value, made in its userdata
        self.assertIn('luaPushNewValue<CCPoint>(tolua_S,"CCPoint",', local)
        self.assertNotIn('new CCPoint', local)
        self.assertIn('return tolua_Lantern_CCPoint_new00_local(tolua_S);', local)
        self.assertIn('luaPushNewValue<CCPoint>(tolua_S,"CCPoint");', function_body(code, 'tolua_Lantern_CCPoint_new00_local'))
        self.assertNotIn('luaCollectWith', function_body(code, 'tolua_Lantern_CCPoint_new01'))
        self.assertIn('"#ferror in function \'new\'."', function_body(code, 'tolua_Lantern_CCPoint_new00_local'))
        self.assertIn('tolua_cclass(tolua_S,"CCPoint","CCPoint","",tolua_collect_CCPoint);', reg)

    def test_results_by_kind(self):
        code, _ = generate_text(self.BASE + '''
            usertype "CCGridBase";
            usertype "CCGrid3D" @object;
            class CCString : public CCObject {};
            class CCPlain : public CCObject @plainpush {};
            class CCNode : public CCObject {
                CCNode* getParent();
                CCPlain* getPlain();
                CCGridBase* getGrid();
                CCGrid3D* getMesh();
                const CCString* text();
                CCPoint getAnchorPoint();
                const CCPoint& getRef();
            };''')
        self.assertIn('luaPushObject(tolua_S,tolua_ret,"CCNode");', function_body(code, 'tolua_Lantern_CCNode_getParent00'))
        self.assertIn('luaPushObject(tolua_S,tolua_ret,"CCPlain");', function_body(code, 'tolua_Lantern_CCNode_getPlain00'))
        self.assertIn('luaPushPointerResult(tolua_S,(void*)tolua_ret,"CCGridBase");', function_body(code, 'tolua_Lantern_CCNode_getGrid00'))
        self.assertIn('luaPushObject(tolua_S,tolua_ret,"CCGrid3D");', function_body(code, 'tolua_Lantern_CCNode_getMesh00'))
        self.assertIn('luaPushObject(tolua_S,tolua_ret,"const CCString");', function_body(code, 'tolua_Lantern_CCNode_text00'))
        self.assertIn('luaPushValueCopy(tolua_S,tolua_ret,"CCPoint");', function_body(code, 'tolua_Lantern_CCNode_getAnchorPoint00'))
        # a reference result is the script's own copy too, never the engine's member
        ref = function_body(code, 'tolua_Lantern_CCNode_getRef00')
        self.assertIn('luaPushValueCopy(tolua_S,tolua_ret,"const CCPoint");', ref)
        self.assertNotIn('&tolua_ret', ref)

    def test_copied_results_need_a_collector_and_pointers_may_ask_for_copies(self):
        code, _ = generate_text(self.BASE + '''class CCNode : public CCObject {
                const CCPoint* getAt(int i) @copy;
            };''')
        self.assertIn('luaPushValueCopyOf(tolua_S,tolua_ret,"const CCPoint");', function_body(code, 'tolua_Lantern_CCNode_getAt00'))
        for text in ('struct ccTex2F { float u; };\nclass CCNode : public CCObject { ccTex2F get(); };',
                     'struct ccTex2F { float u; };\nclass CCNode : public CCObject { const ccTex2F& get(); };',
                     'struct ccTex2F { float u; };\nclass CCNode : public CCObject { ccTex2F* get() @copy; };',
                     'struct ccTex2F { ccTex2F(); };'):
            with self.assertRaises(bindgen.BindError, msg=text):
                generate_text(self.BASE + text)

    def test_a_value_read_through_views_has_no_delete(self):
        # a delete would free the value under the views a script holds (rect.origin)
        code, _ = generate_text(self.BASE + 'class CCRect @collect { CCPoint origin; CCRect(); };')
        self.assertIn('luaKeepOwnerAlive(tolua_S,-1,1);', function_body(code, 'tolua_get_CCRect_origin'))
        with self.assertRaisesRegex(bindgen.BindError, 'CCRect has fields read as views'):
            generate_text(self.BASE + 'class CCRect @collect { CCPoint origin; CCRect(); ~CCRect(); };')

    def test_handlers_out_values_and_member_statics(self):
        code, _ = generate_text(self.BASE + '''class CCNode : public CCObject {
            void registerScriptHandler(LUA_FUNCTION handler);
            void getPosition(float* x = 0, float* y = 0);
            bool isFileExist(const std::string& path @out);
            static CCNode* create(float d) @member;
            void end() @lua(endToLua);
        };''')
        handler = function_body(code, 'tolua_Lantern_CCNode_registerScriptHandler00')
        self.assertIn('toluafix_isfunction(tolua_S,2,"LUA_FUNCTION",0,&tolua_err)', handler)
        self.assertLess(handler.index('toluafix_ref_function'), handler.index("invalid 'self'"))
        position = function_body(code, 'tolua_Lantern_CCNode_getPosition00')
        # an optional number's test keeps what it read, or its default when absent
        self.assertIn('!luaIsNumberOr(tolua_S,2,0,&tolua_err,&arg2n)', position)
        self.assertIn('float arg2 = luaNumberTo<float>(arg2n);', position)
        self.assertIn('return 2;', position)
        exist = function_body(code, 'tolua_Lantern_CCNode_isFileExist00')
        self.assertIn('tolua_pushcppstring(tolua_S,arg2);', exist)
        self.assertIn('return 2;', exist)
        member = function_body(code, 'tolua_Lantern_CCNode_create00')
        self.assertRegex(member, r'luaIsUsertypeSeen\(tolua_S,1,\d+,"CCNode"')
        self.assertIn('CCNode::create(arg2)', member)
        end = function_body(code, 'tolua_Lantern_CCNode_endToLua00')
        self.assertIn("\"invalid 'self' in function 'end'\"", end)
        self.assertIn("\"#ferror in function 'endToLua'.\"", end)

    def test_fields_arrays_and_second_bases(self):
        code, _ = generate_text(self.BASE + '''
            struct ccColor3B { unsigned char r; };
            struct CCRect { CCPoint origin; };
            struct kmMat4 { float mat[16]; };
            class CCRGBAProtocol {};
            class CCNodeRGBA : public CCObject { CCRGBAProtocol __CCRGBAProtocol__ @base2; };''')
        self.assertIn('luaNumberTo<unsigned char>', function_body(code, 'tolua_set_ccColor3B_unsigned_r'))
        # an accessor taken from the class table tests what it is given, const or not
        for accessor in ('tolua_get_ccColor3B_unsigned_r', 'tolua_set_ccColor3B_unsigned_r'):
            self.assertRegex(function_body(code, accessor),
                             r'if \(!luaIsUsertypeSeen\(tolua_S,1,\d+,"const ccColor3B",0,&tolua_self_err,&tolua_self\)\)\n'
                             r'\s+tolua_error\(tolua_S,"invalid \'self\' in accessing variable \'r\'",NULL\);')
        view = function_body(code, 'tolua_get_CCRect_origin')
        self.assertIn('(void*)&self->origin,"CCPoint"', view)
        self.assertIn('luaKeepOwnerAlive', view)
        self.assertIn('"#vinvalid type in variable assignment."', function_body(code, 'tolua_set_CCRect_origin'))
        array = function_body(code, 'tolua_get_Lantern_kmMat4_mat')
        self.assertIn('kmMat4* self = (kmMat4*)luaArrayOwner(tolua_S,1,"kmMat4");', array)
        self.assertIn('tolua_index >= 16', array)
        self.assertIn('"array indexing out of range."', array)
        self.assertIn('tolua_array(tolua_S,"mat",tolua_get_Lantern_kmMat4_mat,tolua_set_Lantern_kmMat4_mat);', code)
        self.assertIn('tolua_variable(tolua_S,"__CCRGBAProtocol__",tolua_get_CCNodeRGBA___CCRGBAProtocol__,NULL);', code)

    def test_checks_written_calls_helpers_and_dereferenced_objects(self):
        code, _ = generate_text(self.BASE + '''
            struct ccTexParams { unsigned int wrapS; };
            class CCArray : public CCObject {
                CCObject* objectAtIndex(unsigned int index) @check("arg2 < self->count()");
                void setTexParameters(ccTexParams* p @deref);
                static void reload() @call("CCArray::shared()->reload()");
                const char* getData() @custom(luaPushData);
            };''')
        checked = function_body(code, 'tolua_Lantern_CCArray_objectAtIndex00')
        self.assertIn('if (!(arg2 < self->count())) {', checked)
        self.assertIn('tolua_err.index = 2;', checked)
        self.assertIn('"#ferror in function \'objectAtIndex\'."', checked)
        # the refusal comes after the self check and before the call
        self.assertLess(checked.index("invalid 'self'"), checked.index('arg2 < self->count()'))
        self.assertLess(checked.index('arg2 < self->count()'), checked.index('self->objectAtIndex(arg2)'))
        deref = function_body(code, 'tolua_Lantern_CCArray_setTexParameters00')
        self.assertRegex(deref, r'!luaIsValueUsertype\(tolua_S,2,\d+,"ccTexParams",0,&tolua_err\)')
        self.assertIn('self->setTexParameters(*arg2);', deref)
        self.assertIn('CCArray::shared()->reload();', function_body(code, 'tolua_Lantern_CCArray_reload00'))
        custom = function_body(code, 'tolua_Lantern_CCArray_getData00')
        self.assertIn('return luaPushData(tolua_S,self);', custom)

    MODES_H = {
        'base/modes.h': '#include "more/formats.h"\n'
                        '// enum Mode { kWrong };\n'
                        'enum Mode\n{\n    kA = 0,  /* first */\n    kB,\n    kC = kA + 5,\n};\n',
        'more/formats.h': 'class CCImg {\npublic:\n    enum EFmt { kPng, kJpg };\n};\n'
                          'typedef enum { kLeft = 1, kRight = 2 } Side;\n',
    }

    def test_enumerations_come_from_the_headers_and_bound_their_arguments(self):
        code, _ = generate_text('#include "base/modes.h"\nenum Mode, CCImg::EFmt, Side;\n' + self.BASE + '''
            class CCNode : public CCObject {
                void setMode(float x);
                void setMode(Mode m);
                CCImg::EFmt load(const char* path, CCImg::EFmt f = CCImg::kPng);
                Side side;
            };''', self.MODES_H)
        self.assertIn('const int kEnumValues_Mode[] = {static_cast<int>(kA), static_cast<int>(kB), '
                      'static_cast<int>(kC)};', code)
        self.assertIn('const int kEnumValues_CCImg_EFmt[] = {static_cast<int>(CCImg::kPng), '
                      'static_cast<int>(CCImg::kJpg)};', code)
        high = function_body(code, 'tolua_Lantern_CCNode_setMode01')
        self.assertIn('!luaIsEnum(tolua_S,2,0,kEnumValues_Mode,"Mode",&tolua_err)', high)
        self.assertIn('return tolua_Lantern_CCNode_setMode00(tolua_S);', high)  # a lower form may serve
        self.assertIn('luaNumberTo<Mode>(lua_tonumber(tolua_S,2))', high)
        load = function_body(code, 'tolua_Lantern_CCNode_load00')
        self.assertIn('!luaIsEnum(tolua_S,3,1,kEnumValues_CCImg_EFmt,"CCImg::EFmt",&tolua_err)', load)
        self.assertIn('lua_pushnumber(tolua_S,(lua_Number)tolua_ret);', load)
        setter = function_body(code, 'tolua_set_CCNode_side')
        self.assertIn('if (!luaIsEnum(tolua_S,2,0,kEnumValues_Side,"Side",&tolua_err))', setter)
        self.assertIn('"#vinvalid type in variable assignment."', setter)

    def test_an_enumeration_without_a_definition_is_an_error(self):
        with self.assertRaisesRegex(bindgen.BindError, "enum Missing: no 'enum Missing"):
            generate_text('#include "base/modes.h"\nenum Missing;\n', self.MODES_H)

    def test_engine_objects_follow_what_the_script_owns(self):
        code, _ = generate_text(self.BASE + '''
            class CCRGBAProtocol {};
            class CCNodeRGBA : public CCObject @collect @plainpush {
                CCNodeRGBA();
                ~CCNodeRGBA();
                CCRGBAProtocol __CCRGBAProtocol__ @base2;
            };
            class CCPlain @collect { CCPlain(); ~CCPlain(); CCRGBAProtocol __CCRGBAProtocol__ @base2; };''')
        made = function_body(code, 'tolua_Lantern_CCNodeRGBA_new00_local')
        self.assertLess(made.index('luaPushObject(tolua_S,tolua_ret,"CCNodeRGBA");'),
                        made.index('luaTakeReference(tolua_S,tolua_ret);'))
        self.assertIn('return 1;', made)
        self.assertNotIn('luaTakeReference', function_body(code, 'tolua_Lantern_CCPoint_new00'))
        self.assertNotIn('luaTakeReference', function_body(code, 'tolua_Lantern_CCPlain_new00'))
        deleted = function_body(code, 'tolua_Lantern_CCNodeRGBA_delete00')
        self.assertLess(deleted.index('luaDetachUserdata(tolua_S,1);'), deleted.index('luaLetGo(tolua_S,self,LuaLetGo::kEveryOwnedReference);'))
        # a call holds its engine object, which the method may let go of, to its end
        self.assertNotIn('LuaCallHold', deleted)
        self.assertNotIn('LuaCallHold', function_body(code, 'tolua_Lantern_CCPlain_delete00'))
        # a value Lua holds in its own userdata is never freed on its own
        self.assertIn('if (!tolua_inline) luaLetGo(tolua_S,self,LuaLetGo::kEveryOwnedReference);',
                      function_body(code, 'tolua_Lantern_CCPlain_delete00'))
        collector = function_body(code, 'tolua_collect_CCNodeRGBA')
        self.assertLess(collector.index('if (!luaCollecting(tolua_S))'),
                        collector.index('if (self) luaLetGo(tolua_S,self,LuaLetGo::kOneOwnedReference);'))
        # what new made that is no engine object may go to the collector, and only that
        self.assertIn('luaMarkScriptMade(tolua_S,-1);', function_body(code, 'tolua_Lantern_CCPlain_new00'))
        self.assertNotIn('luaMarkScriptMade', function_body(code, 'tolua_Lantern_CCPlain_new00_local'))
        self.assertNotIn('luaMarkScriptMade', function_body(code, 'tolua_Lantern_CCNodeRGBA_new00'))
        self.assertIn('luaPushObjectPart(tolua_S,self,static_cast<CCRGBAProtocol*>(self),"CCRGBAProtocol");',
                      function_body(code, 'tolua_get_CCNodeRGBA___CCRGBAProtocol__'))
        self.assertIn('luaPushNativeUsertype(tolua_S,(void*)static_cast<CCRGBAProtocol*>(self),"CCRGBAProtocol",'
                      '(void*)self);', function_body(code, 'tolua_get_CCPlain___CCRGBAProtocol__'))
        # a new_local that is no inline value is freed by its own class's collector
        self.assertIn('luaCollectWith(tolua_S,-1,tolua_collect_CCNodeRGBA);', made)
        table = code[code.index('const LuaEngineClass kEngineClasses[] = {'):]
        table = table[:table.index('};')]
        self.assertIn('{"CCObject", &luaObjectOf<CCObject>, &luaStoredFor<CCObject>},', table)
        self.assertIn('{"CCNodeRGBA", &luaObjectOf<CCNodeRGBA>, &luaStoredFor<CCNodeRGBA>},', table)
        for plain in ('CCPoint', 'CCPlain', 'CCRGBAProtocol'):
            self.assertNotIn(f'"{plain}"', table)
        registration = code[code.index('int tolua_Lantern_open'):]
        self.assertIn('luaRegisterEngineClasses(tolua_S,kEngineClasses,', registration)

    def test_an_engine_object_is_initialised_once_from_new(self):
        code, _ = generate_text(self.BASE + '''
            class CCNode : public CCObject @collect {
                CCNode();
                bool init();
                bool initWithTag(int tag);
                void initParticle(int index);
                bool initWithFile(const char* file) @reinit;
            };
            class CCCamera : public CCObject { void init(); };
            class CCPlain @collect { CCPlain(); bool init(); };''')
        made = function_body(code, 'tolua_Lantern_CCNode_new00_local')
        self.assertLess(made.index('luaTakeReference(tolua_S,tolua_ret);'),
                        made.index('luaMarkUninitialised(tolua_S,tolua_ret);'))
        self.assertIn('return 1;', made)
        init = function_body(code, 'tolua_Lantern_CCNode_initWithTag00')
        refusal = 'if (!luaClaimFirstInit(tolua_S,self,"CCNode:initWithTag")) { tolua_pushboolean(tolua_S,0); return 1; }'
        self.assertLess(init.index('if (!self) tolua_error'), init.index(refusal))
        self.assertLess(init.index(refusal), init.index('self->initWithTag('))
        self.assertIn('luaClaimFirstInit(tolua_S,self,"CCNode:init")', function_body(code, 'tolua_Lantern_CCNode_init00'))
        self.assertIn('if (!luaClaimFirstInit(tolua_S,self,"CCCamera:init")) return 0;',
                      function_body(code, 'tolua_Lantern_CCCamera_init00'))
        for free in ('tolua_Lantern_CCNode_initParticle00', 'tolua_Lantern_CCNode_initWithFile00',
                     'tolua_Lantern_CCPlain_init00'):
            self.assertNotIn('luaClaimFirstInit', function_body(code, free))
        self.assertNotIn('luaMarkUninitialised', function_body(code, 'tolua_Lantern_CCPlain_new00'))
        with self.assertRaises(bindgen.BindError):
            generate_text(self.BASE + 'class CCNode : public CCObject { int initWithTag(int tag); };')

    def test_byte_parameters_take_strings_only(self):
        code, _ = generate_text(self.BASE + '''class CCImage : public CCObject {
            bool initWithImageData(void* data @bytes, int length) @check("luaBytesHold(tolua_S,2,arg3)");
            void setUserData(void* data);
        };''')
        data = function_body(code, 'tolua_Lantern_CCImage_initWithImageData00')
        self.assertIn('!luaIsBytes(tolua_S,2,0,&tolua_err)', data)
        self.assertIn('void* arg2 = luaToBytes(tolua_S,2);', data)
        self.assertIn('tolua_err.index = 3;', data)
        self.assertIn('!tolua_isuserdata(tolua_S,2,0,&tolua_err)', function_body(code, 'tolua_Lantern_CCImage_setUserData00'))

    def test_a_class_whose_lua_base_is_no_engine_base_passes_no_test_of_that_base(self):
        code, _ = generate_text(self.BASE + '''usertype "std::vector<CCPoint*>";
            class CCNode : public CCObject { int getTag(); };
            class CCLayer : public CCNode {};
            class CCPointArray : public CCNode @luaonlybase {
                const std::vector<CCPoint*>* getControlPoints();
                void setControlPoints(std::vector<CCPoint*>* points);
            };
            class CCFarArray : public CCLayer @luaonlybase(CCObject) {};''')
        tag = function_body(code, 'tolua_Lantern_CCNode_getTag00')
        self.assertRegex(tag, r'!luaIsUsertypeSeen\(tolua_S,1,\d+,"CCNode",0,&tolua_err,&tolua_self\)')
        registration = code[code.index('int tolua_Lantern_open'):]
        drops = re.findall(r'luaDropLuaOnlyBase\(tolua_S,"(\w+)","(\w+)"\);', registration)
        self.assertEqual(drops, [('CCPointArray', 'CCNode'), ('CCFarArray', 'CCLayer'), ('CCFarArray', 'CCNode')])
        self.assertLess(registration.index('luaDropLuaOnlyBase'), registration.index('luaIndexUsertypes'))
        # pointer marks inside a template argument belong to the type's name
        self.assertIn('luaPushPointerResult(tolua_S,(void*)tolua_ret,"const std::vector<CCPoint*>");',
                      function_body(code, 'tolua_Lantern_CCPointArray_getControlPoints00'))
        self.assertRegex(function_body(code, 'tolua_Lantern_CCPointArray_setControlPoints00'),
                         r'!luaIsUsertype\(tolua_S,2,\d+,"std::vector<CCPoint\*>",0,&tolua_err\)')

    def test_skipped_classes_and_members_are_left_out_with_a_note(self):
        code, notes = generate_text(self.BASE + '''
            class CCScene : public CCObject @skip;
            class CCDirector : public CCObject { void runWithScene(CCScene* s) @skip; float getZEye(); };''')
        self.assertNotIn('tolua_cclass(tolua_S,"CCScene"', code)
        self.assertNotIn('runWithScene', code.replace('/* runWithScene: skipped', ''))
        self.assertIn('class CCScene skipped (not in the engine yet)', notes)
        self.assertIn('CCDirector: runWithScene skipped (not in the engine yet)', notes)

    def test_errors_for_unknown_types_skipped_uses_and_skipped_bases(self):
        with self.assertRaisesRegex(bindgen.BindError, "unknown type 'Mystery'"):
            generate_text('class A { Mystery get(); };')
        with self.assertRaisesRegex(bindgen.BindError, 'uses CCScene, which is skipped'):
            generate_text('class CCScene @skip;\nclass A { void run(CCScene* s); };')
        with self.assertRaisesRegex(bindgen.BindError, 'Lua base CCScene of B is skipped'):
            generate_text('class CCScene @skip;\nclass B : public CCScene {};')


class RepositoryListsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.module = bindgen.parse_files(LISTS, ENGINE_HEADERS)
        cls.code, cls.notes = bindgen.generate(LISTS, ENGINE_HEADERS)

    def test_lists_declare_every_class_of_the_api_in_registration_order(self):
        declared = [i.name for i in self.module.items if isinstance(i, bindgen.ClassDecl)]
        self.assertEqual(declared, REGISTRATION_ORDER)

    def test_generated_registration_follows_that_order(self):
        registered = re.findall(r'tolua_cclass\(tolua_S,"(\w+)"', self.code)
        expected = [c for c in REGISTRATION_ORDER if not self.module.classes[c].skipped]
        self.assertEqual(registered, expected)
        for name in ('kmMat4', 'CCObject', 'CCNode', 'CCDirector', 'CCScheduler', 'CCString'):
            self.assertIn(name, registered)

    def test_lua_bases_departing_from_the_engine(self):
        for name, base in LUA_BASE_DEPARTURES.items():
            self.assertEqual(self.module.classes[name].base, base, name)

    def test_globals_stand_after_their_classes(self):
        reg = self.code[self.code.index('int tolua_Lantern_open'):]
        def at(text):
            return reg.index(text)
        self.assertLess(at('"kmMat4","kmMat4"'), at('"kmGLFreeAll"'))
        self.assertLess(at('"kmGLFreeAll"'), at('"ccColor3B","ccColor3B"'))
        self.assertLess(at('"CCRect","CCRect"'), at('"ccp"'))
        self.assertLess(at('"ccp"'), at('"CCArray","CCArray"'))
        self.assertLess(at('"CCString","CCString"'), at('"ccpNeg"'))
        self.assertLess(at('"CCImage","CCImage"'), at('"kCCNodeTagInvalid"'))
        self.assertLess(at('"kCCNodeTagInvalid"'), at('"CCNode","CCNode"'))
        self.assertEqual(reg.count('tolua_constant(tolua_S,"GL_ZERO"'), 2)

    def test_every_enumeration_of_the_lists_is_read_from_the_engine(self):
        self.assertEqual(set(self.module.enums), self.module.numeric)
        self.assertEqual(self.module.enums['ccDirectorProjection'][:3],
                         ['kCCDirectorProjection2D', 'kCCDirectorProjection3D', 'kCCDirectorProjectionCustom'])
        self.assertIn('CCImage::kAlignTopLeft', self.module.enums['CCImage::ETextAlign'])

    def test_usertypes_cover_classes_and_classless_names(self):
        types = re.findall(r'tolua_usertype\(tolua_S,"([^"]+)"\)', self.code)
        self.assertEqual(len(types), len(set(types)))
        for name in ('CCGridBase', 'CCGLProgram', 'EGLTouchDelegate', 'CCSprite', 'kmMat4'):
            self.assertIn(name, types)


if __name__ == '__main__':
    unittest.main()
