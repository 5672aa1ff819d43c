// The whole engine API registration against the script API's own lists: for each class that
// is registered, its Lua base, its collector, its Lua names with how many forms each has, its
// variables and constants; the classes and members the engine does not have yet are listed
// below with the reason, and the totals are printed beside the API's own.

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "RegistrationRecorder.h"

using lantern_test::Registration;
using lantern_test::RegisteredClass;
using lantern_test::recordEngineRegistration;

namespace {

// One block per class: "class Name : Base [collect]", then lines "fn" (Lua names, "name*N"
// for N forms), "var" (variables), "array" and "const" (class constants).
const char* const kApi = R"(
class kmMat4
array mat
class ccColor3B collect
fn new new_local .call
var r g b
class ccColor4B collect
fn new new_local .call
var r g b a
class ccColor4F collect
fn new new_local .call
var r g b a
class ccVertex2F collect
fn new new_local .call
var x y
class ccVertex3F collect
fn new new_local .call
var x y z
class ccTex2F collect
fn new new_local .call
var u v
class ccPointSprite collect
fn new new_local .call
var pos color size
class ccQuad2 collect
fn new new_local .call
var tl tr bl br
class ccQuad3 collect
fn new new_local .call
var bl br tl tr
class ccV2F_C4B_T2F collect
fn new new_local .call
var vertices colors texCoords
class ccV2F_C4F_T2F collect
fn new new_local .call
var vertices colors texCoords
class ccV3F_C4B_T2F collect
fn new new_local .call
var vertices colors texCoords
class ccV2F_C4B_T2F_Quad collect
fn new new_local .call
var bl br tl tr
class ccV3F_C4B_T2F_Quad collect
fn new new_local .call
var tl bl tr br
class ccV2F_C4F_T2F_Quad collect
fn new new_local .call
var bl br tl tr
class ccBlendFunc collect
fn new new_local .call
var src dst
class ccT2F_Quad collect
fn new new_local .call
var bl br tl tr
class ccAnimationFrameData collect
fn new new_local .call
var texCoords delay size
class CCObject
fn release retain isSingleReference retainCount isEqual copy autorelease
class CCPoint collect
var x y
fn new*2 new_local*2 .call*2 equals
class CCSize collect
var width height
fn new*2 new_local*2 .call*2 equals
class CCRect collect
var origin size
fn new*2 new_local*2 .call*2 getMinX getMidX getMaxX getMinY getMidY getMaxY equals containsPoint intersectsRect
class CCArray : CCObject
fn create createWithObject createWithArray createWithCapacity createWithContentsOfFile count capacity
fn indexOfObject objectAtIndex lastObject randomObject isEqualToArray containsObject addObject
fn addObjectsFromArray insertObject removeLastObject removeObject removeObjectAtIndex removeObjectsInArray
fn removeAllObjects fastRemoveObject fastRemoveObjectAtIndex exchangeObject exchangeObjectAtIndex
fn reverseObjects reduceMemoryFootprint replaceObjectAtIndex
class CCDictionary : CCObject
fn count allKeys allKeysForObject objectForKey*2 valueForKey*2 setObject*2 removeObjectForKey*2
fn removeObjectsForKeys removeAllObjects create createWithDictionary createWithContentsOfFile
class CCString : CCObject
fn intValue uintValue floatValue doubleValue boolValue getCString length compare isEqual create
fn createWithData createWithContentsOfFile
class CCEGLViewProtocol
fn getFrameSize setFrameSize getVisibleSize getVisibleOrigin setDesignResolutionSize
fn getDesignResolutionSize setTouchDelegate setViewPortInPoints setScissorInPoints getViewPortRect
fn getScaleX getScaleY
class CCEGLView : CCEGLViewProtocol
fn sharedOpenGLView
class CCRGBAProtocol
fn setColor getColor getDisplayedColor getDisplayedOpacity getOpacity setOpacity setOpacityModifyRGB
fn isOpacityModifyRGB isCascadeColorEnabled setCascadeColorEnabled updateDisplayedColor
fn isCascadeOpacityEnabled setCascadeOpacityEnabled updateDisplayedOpacity
class CCFileUtils
fn sharedFileUtils purgeFileUtils purgeCachedEntries fullPathForFilename
fn loadFilenameLookupDictionaryFromFile fullPathFromRelativeFile addSearchResolutionsOrder addSearchPath
fn getWritablePath isFileExist setPopupNotify isPopupNotify
class CCAffineTransform collect
var a b c d tx ty
class CCApplication collect
fn delete sharedApplication getCurrentLanguage getTargetPlatform
class CCTouchDispatcher : CCObject
fn isDispatchEvents setDispatchEvents
class CCDirector : CCObject
fn getRunningScene getAnimationInterval isDisplayStats setDisplayStats isPaused getTotalFrames
fn getOpenGLView getWinSize getWinSizeInPixels convertToGL convertToUI pause resume purgeCachedData
fn runWithScene pushScene popScene popToRootScene replaceScene endToLua getContentScaleFactor
fn setContentScaleFactor getScheduler getActionManager getTouchDispatcher setDepthTest setProjection
fn getProjection getNotificationNode setNotificationNode getZEye getVisibleSize getVisibleOrigin
fn setNextDeltaTimeZero sharedDirector
class CCUserDefault
fn getBoolForKey getIntegerForKey getFloatForKey getDoubleForKey getStringForKey setBoolForKey
fn setIntegerForKey setFloatForKey setDoubleForKey setStringForKey flush sharedUserDefault
fn purgeSharedUserDefault getXMLFilePath
class CCNotificationCenter : CCObject collect
fn new new_local .call delete sharedNotificationCenter purgeNotificationCenter removeAllObservers
fn registerScriptObserver unregisterScriptObserver postNotification*2 getScriptHandler
fn getObserverHandlerByName
class CCImage : CCObject collect
fn new new_local .call delete
const kFmtJpg kFmtPng kFmtTiff kFmtWebp kFmtRawData kFmtUnKnown kAlignCenter kAlignTop kAlignTopRight
const kAlignRight kAlignBottomRight kAlignBottom kAlignBottomLeft kAlignLeft kAlignTopLeft
fn initWithImageFile initWithImageFileThreadSafe initWithImageData initWithString getData getDataLen
fn hasAlpha isPremultipliedAlpha saveToFile getWidth getHeight getBitsPerComponent
class CCNode : CCObject
fn getZOrder getVertexZ setVertexZ getRotation setRotation getScale setScale getScaleX setScaleX
fn getScaleY setScaleY getPosition getPositionX getPositionY setPosition*2 setPositionX setPositionY
fn getSkewX setSkewX getSkewY setSkewY isVisible setVisible getAnchorPoint setAnchorPoint
fn getContentSize setContentSize getTag setTag getChildren getChildrenCount getCamera getGrid setGrid
fn getAnchorPointInPoints isRunning getParent setParent isIgnoreAnchorPointForPosition
fn ignoreAnchorPointForPosition getUserData setUserData getUserObject setUserObject getShaderProgram
fn setShaderProgram getOrderOfArrival setOrderOfArrival getGLServerState*2 setGLServerState*2
fn getActionManager setActionManager getScheduler setScheduler addChild*3 removeChild
fn removeAllChildrenWithCleanup reorderChild cleanup draw visit transform transformAncestors
fn boundingBox runAction stopAllActions stopAction stopActionByTag getActionByTag description
fn getChildByTag numberOfRunningActions nodeToParentTransform parentToNodeTransform
fn nodeToWorldTransform worldToNodeTransform convertToNodeSpace convertToWorldSpace
fn convertToNodeSpaceAR convertToWorldSpaceAR convertTouchToNodeSpace convertTouchToNodeSpaceAR
fn removeFromParentAndCleanup removeChildByTag scheduleUpdateWithPriorityLua unscheduleUpdate
fn scheduleUpdate registerScriptHandler unregisterScriptHandler resumeSchedulerAndActions
fn pauseSchedulerAndActions setZOrder create
class CCNodeRGBA : CCNode collect
fn new new_local .call delete init getOpacity getDisplayedOpacity setOpacity updateDisplayedOpacity
fn isCascadeOpacityEnabled setCascadeOpacityEnabled getColor getDisplayedColor setColor
fn updateDisplayedColor isCascadeColorEnabled setCascadeColorEnabled setOpacityModifyRGB
fn isOpacityModifyRGB
var __CCRGBAProtocol__
class CCClippingNode : CCNode
fn create*2 setAlphaThreshold setStencil setInverted
class ccTexParams collect
fn new new_local .call
var minFilter magFilter wrapS wrapT
class CCTexture2D : CCObject
fn releaseData keepData getPixelFormat getPixelsWide getPixelsHigh getName getContentSizeInPixels
fn setMaxS getMaxS getMaxT setMaxT hasPremultipliedAlpha hasMipmaps drawAtPoint drawInRect
fn getContentSize setTexParameters setAntiAliasTexParameters setAliasTexParameters generateMipmap
fn stringForFormat bitsPerPixelForFormat*2 setDefaultAlphaPixelFormat defaultAlphaPixelFormat
class CCTextureAtlas : CCObject
fn getTotalQuads getCapacity setTexture getTexture setQuads getQuads updateQuad insertQuad
fn insertQuadFromIndex removeQuadAtIndex removeAllQuads resizeCapacity drawNumberOfQuads*2
fn increaseTotalQuadsWith moveQuadsFromIndex*2 fillWithEmptyQuadsFromIndex drawQuads create
fn createWithTexture
class CCTextureCache : CCObject
fn addImage addUIImage textureForKey addPVRImage removeAllTextures removeUnusedTextures removeTexture
fn removeTextureForKey dumpCachedTextureInfo sharedTextureCache reloadAllTextures
fn purgeSharedTextureCache
class CCRenderTexture : CCNode
fn getSprite setSprite begin endToLua beginWithClear*3 clear clearDepth clearStencil newCCImage
fn saveToFile*2 create*3
class CCSprite : CCNodeRGBA
fn setDirty isDirty getQuad getTextureRect isTextureRectRotated setAtlasIndex getAtlasIndex
fn setTextureAtlas getTextureAtlas setBlendFunc getBlendFunc getOffsetPosition
fn ignoreAnchorPointForPosition setFlipX setFlipY isFlipX isFlipY removeChild
fn removeAllChildrenWithCleanup reorderChild addChild*3 sortAllChildren setRotation setSkewX setSkewY
fn setScale setScaleX setScaleY setVertexZ setAnchorPoint setVisible setOpacity getOpacity setColor
fn getColor setOpacityModifyRGB isOpacityModifyRGB setTexture getTexture updateTransform
fn setTextureRect*2 setVertexRect setDisplayFrame isFrameDisplayed displayFrame setBatchNode
fn getBatchNode setDisplayFrameWithAnimationName createWithTexture*2 createWithSpriteFrame
fn createWithSpriteFrameName create*3
class CCSpriteBatchNode : CCNode
fn getTextureAtlas setTextureAtlas getDescendants increaseAtlasCapacity removeChildAtIndex
fn insertChild appendChild removeSpriteFromAtlas rebuildIndexInOrder highestAtlasIndexInChild
fn lowestAtlasIndexInChild atlasIndexForChild reorderBatch setTexture getTexture setBlendFunc
fn getBlendFunc addChild*3 reorderChild removeChild removeAllChildrenWithCleanup sortAllChildren
fn createWithTexture*2 create*2
class CCSpriteFrame : CCObject
fn getRectInPixels setRectInPixels isRotated setRotated getRect setRect getOffsetInPixels
fn setOffsetInPixels getOriginalSizeInPixels setOriginalSizeInPixels getOriginalSize
fn setOriginalSize getTexture setTexture getOffset setOffset create*2 createWithTexture*2
class CCSpriteFrameCache : CCObject
fn addSpriteFramesWithFile*3 addSpriteFrame removeSpriteFrames removeUnusedSpriteFrames
fn removeSpriteFrameByName removeSpriteFramesFromFile removeSpriteFramesFromTexture spriteFrameByName
fn sharedSpriteFrameCache purgeSharedSpriteFrameCache
class CCLayer : CCNode
fn setTouchEnabled isTouchEnabled setAccelerometerEnabled isAccelerometerEnabled setKeypadEnabled
fn isKeypadEnabled setTouchMode getTouchMode setTouchPriority getTouchPriority
fn registerScriptTouchHandler unregisterScriptTouchHandler registerScriptKeypadHandler
fn unregisterScriptKeypadHandler registerScriptAccelerateHandler unregisterScriptAccelerateHandler
fn create
class CCLayerRGBA : CCLayer collect
fn create new new_local .call delete init getOpacity getDisplayedOpacity setOpacity
fn updateDisplayedOpacity isCascadeOpacityEnabled setCascadeOpacityEnabled getColor
fn getDisplayedColor setColor updateDisplayedColor isCascadeColorEnabled setCascadeColorEnabled
fn setOpacityModifyRGB isOpacityModifyRGB
var __CCRGBAProtocol__
class CCLayerColor : CCLayerRGBA
fn changeWidth changeHeight changeWidthAndHeight setContentSize setOpacity getOpacity setColor
fn getColor setBlendFunc getBlendFunc setOpacityModifyRGB isOpacityModifyRGB create*2
class CCLayerGradient : CCLayerColor
fn setStartColor getStartColor setEndColor getEndColor setStartOpacity getStartOpacity
fn setEndOpacity getEndOpacity setVector getVector setCompressedInterpolation
fn isCompressedInterpolation create*3
class CCLayerMultiplex : CCLayer
fn addLayer switchTo switchToAndReleaseMe createWithArray create createWithLayer
class CCScene : CCNode
fn create
class CCTransitionScene : CCScene
fn create
class CCTransitionSceneOriented : CCScene
fn create
class CCTransitionRotoZoom : CCScene
fn create
class CCTransitionJumpZoom : CCScene
fn create
class CCTransitionMoveInL : CCScene
fn create
class CCTransitionMoveInR : CCScene
fn create
class CCTransitionMoveInT : CCScene
fn create
class CCTransitionMoveInB : CCScene
fn create
class CCTransitionSlideInL : CCScene
fn create
class CCTransitionSlideInR : CCScene
fn create
class CCTransitionSlideInB : CCScene
fn create
class CCTransitionSlideInT : CCScene
fn create
class CCTransitionShrinkGrow : CCScene
fn create
class CCTransitionFlipX : CCScene
fn create
class CCTransitionFlipY : CCScene
fn create
class CCTransitionFlipAngular : CCScene
fn create
class CCTransitionZoomFlipX : CCScene
fn create
class CCTransitionZoomFlipY : CCScene
fn create
class CCTransitionZoomFlipAngular : CCScene
fn create
class CCTransitionFade : CCScene
fn create
class CCTransitionCrossFade : CCScene
fn create
class CCTransitionTurnOffTiles : CCScene
fn create
class CCTransitionSplitCols : CCScene
fn create
class CCTransitionSplitRows : CCScene
fn create
class CCTransitionFadeTR : CCScene
fn create
class CCTransitionFadeBL : CCScene
fn create
class CCTransitionFadeUp : CCScene
fn create
class CCTransitionFadeDown : CCScene
fn create
class CCTransitionProgressRadialCCW : CCScene
fn create*2
class CCTransitionProgressRadialCW : CCScene
fn create*2
class CCTransitionPageTurn : CCScene
fn create actionWithSize
class CCTransitionProgress : CCTransitionScene
fn create
class CCTransitionProgressHorizontal : CCTransitionProgress
fn create
class CCTransitionProgressVertical : CCTransitionProgress
fn create
class CCTransitionProgressInOut : CCTransitionProgress
fn create
class CCTransitionProgressOutIn : CCTransitionProgress
fn create
class CCHttpRequest : CCObject collect
fn new new_local .call setRequestType getRequestType setUrl getUrl setRequestData getRequestData
fn getRequestDataSize setTag getTag setHeaders getHeaders
const kHttpGet kHttpPost kHttpPut kHttpDelete kHttpUnkown
class CCHttpClient : CCObject
fn getInstance destroyInstance send setTimeoutForConnect getTimeoutForConnect setTimeoutForRead
fn getTimeoutForRead
class CCTimer : CCObject
fn getInterval setInterval update timerWithScriptHandler
class CCScheduler : CCObject
fn getTimeScale setTimeScale scheduleScriptFunc unscheduleScriptEntry
class CCAction : CCObject
fn isDone getTarget getOriginalTarget getTag setTag
class CCFiniteTimeAction : CCAction
fn getDuration setDuration reverse
class CCActionInterval : CCFiniteTimeAction
fn getElapsed isDone setAmplitudeRate getAmplitudeRate reverse create
class CCSpeed : CCAction
fn getSpeed setSpeed reverse isDone create
class CCFollow : CCAction
fn isBoundarySet setBoudarySet isDone create*2
class CCSequence : CCActionInterval
fn reverse createWithTwoActions create
class CCRepeat : CCActionInterval
fn isDone reverse create
class CCRepeatForever : CCActionInterval
fn isDone reverse create
class CCSpawn : CCActionInterval
fn reverse createWithTwoActions create
class CCRotateTo : CCActionInterval
fn create
class CCRotateBy : CCActionInterval
fn reverse create*2
class CCMoveTo : CCActionInterval
fn create
class CCMoveBy : CCActionInterval
fn reverse create
class CCSkewTo : CCActionInterval
fn create
class CCSkewBy : CCActionInterval
fn reverse create
class CCJumpBy : CCActionInterval
fn reverse create
class CCJumpTo : CCActionInterval
fn create
class ccBezierConfig collect
fn new new_local .call
var endPosition controlPoint_1 controlPoint_2
class CCBezierBy : CCActionInterval
fn reverse create
class CCBezierTo : CCActionInterval
fn create
class CCScaleTo : CCActionInterval
fn create*2
class CCScaleBy : CCActionInterval
fn reverse create*2
class CCBlink : CCActionInterval
fn reverse create
class CCFadeIn : CCActionInterval
fn reverse create
class CCFadeOut : CCActionInterval
fn reverse create
class CCFadeTo : CCActionInterval
fn create
class CCTintTo : CCActionInterval
fn create
class CCTintBy : CCActionInterval
fn reverse create
class CCDelayTime : CCActionInterval
fn reverse create
class CCReverseTime : CCActionInterval
fn reverse create
class CCAnimate : CCActionInterval
fn reverse getAnimation setAnimation create
class CCTargetedAction : CCActionInterval
fn getForcedTarget setForcedTarget create
class CCActionInstant : CCFiniteTimeAction
fn reverse isDone
class CCShow : CCActionInstant
fn reverse create
class CCHide : CCActionInstant
fn reverse create
class CCToggleVisibility : CCActionInstant
fn create
class CCFlipX : CCActionInstant
fn reverse create
class CCFlipY : CCActionInstant
fn reverse create
class CCPlace : CCActionInstant
fn create
class CCCallFunc : CCActionInstant
fn create
class CCCallFuncN : CCCallFunc
fn create
class CCRemoveSelf : CCActionInstant
fn create
class CCActionCamera : CCActionInterval
fn startWithTarget reverse
class CCOrbitCamera : CCActionCamera
fn sphericalRadius create
class CCPointArray : CCNode
fn initWithCapacity addControlPoint insertControlPoint replaceControlPoint getControlPointAtIndex
fn removeControlPointAtIndex count reverse reverseInline getControlPoints setControlPoints create
class CCCardinalSplineTo : CCActionInterval
fn reverse getPoints setPoints create
class CCCardinalSplineBy : CCCardinalSplineTo
fn reverse create
class CCCatmullRomTo : CCCardinalSplineTo
fn create
class CCCatmullRomBy : CCCardinalSplineBy
fn create
class CCActionEase : CCActionInterval
fn reverse create
class CCEaseRateAction : CCActionEase
fn reverse create
class CCEaseIn : CCEaseRateAction
fn reverse create
class CCEaseOut : CCEaseRateAction
fn reverse create
class CCEaseInOut : CCEaseRateAction
fn reverse create
class CCEaseExponentialIn : CCActionEase
fn reverse create
class CCEaseExponentialOut : CCActionEase
fn reverse create
class CCEaseExponentialInOut : CCActionEase
fn reverse create
class CCEaseSineIn : CCActionEase
fn reverse create
class CCEaseSineOut : CCActionEase
fn reverse create
class CCEaseSineInOut : CCActionEase
fn reverse create
class CCEaseElastic : CCActionEase
fn reverse getPeriod setPeriod create
class CCEaseElasticIn : CCEaseElastic
fn reverse create
class CCEaseElasticOut : CCEaseElastic
fn reverse create
class CCEaseElasticInOut : CCEaseElastic
fn reverse create
class CCEaseBounce : CCActionEase
fn reverse create
class CCEaseBounceIn : CCEaseBounce
fn reverse create
class CCEaseBounceOut : CCEaseBounce
fn reverse create
class CCEaseBounceInOut : CCEaseBounce
fn reverse create
class CCEaseBackIn : CCActionEase
fn reverse create
class CCEaseBackOut : CCActionEase
fn reverse create
class CCEaseBackInOut : CCActionEase
fn reverse create
class CCGridAction : CCActionInterval
fn reverse getGrid create
class CCAccelDeccelAmplitude : CCActionInterval
fn reverse getRate setRate create
class CCGrid3DAction : CCGridAction
fn getGrid vertex originalVertex setVertex
class CCTiledGrid3DAction : CCGridAction
fn tile originalTile setTile getGrid
class CCAccelAmplitude : CCActionInterval
fn reverse getRate setRate create
class CCDeccelAmplitude : CCActionInterval
fn reverse getRate setRate create
class CCStopGrid : CCActionInstant
fn create
class CCReuseGrid : CCActionInstant
fn create
class CCWaves3D : CCGrid3DAction
fn getAmplitude setAmplitude getAmplitudeRate setAmplitudeRate create
class CCFlipX3D : CCGrid3DAction
fn create
class CCFlipY3D : CCFlipX3D
fn create
class CCLens3D : CCGrid3DAction
fn getLensEffect setLensEffect getPosition setPosition create
class CCRipple3D : CCGrid3DAction
fn getPosition setPosition getAmplitude setAmplitude getAmplitudeRate setAmplitudeRate create
class CCShaky3D : CCGrid3DAction
fn create
class CCLiquid : CCGrid3DAction
fn getAmplitude setAmplitude getAmplitudeRate setAmplitudeRate create
class CCWaves : CCGrid3DAction
fn getAmplitude setAmplitude getAmplitudeRate setAmplitudeRate create
class CCTwirl : CCGrid3DAction
fn getPosition setPosition getAmplitude setAmplitude getAmplitudeRate setAmplitudeRate create
class CCPageTurn3D : CCGrid3DAction
fn create
class CCProgressTo : CCActionInterval
fn create
class CCProgressFromTo : CCActionInterval
fn create
class CCShakyTiles3D : CCTiledGrid3DAction
fn create
class CCShatteredTiles3D : CCTiledGrid3DAction
fn create
class CCShuffleTiles : CCTiledGrid3DAction
fn shuffle getDelta placeTile create
class CCFadeOutTRTiles : CCTiledGrid3DAction
fn turnOnTile turnOffTile transformTile create
class CCFadeOutBLTiles : CCFadeOutTRTiles
fn create
class CCFadeOutUpTiles : CCFadeOutTRTiles
fn transformTile create
class CCFadeOutDownTiles : CCFadeOutUpTiles
fn create
class CCTurnOffTiles : CCTiledGrid3DAction
fn shuffle turnOnTile turnOffTile create*2
class CCWavesTiles3D : CCTiledGrid3DAction
fn getAmplitude setAmplitude getAmplitudeRate setAmplitudeRate create
class CCJumpTiles3D : CCTiledGrid3DAction
fn getAmplitude setAmplitude getAmplitudeRate setAmplitudeRate create
class CCSplitRows : CCTiledGrid3DAction
fn create
class CCSplitCols : CCTiledGrid3DAction
fn create
class CCActionManager : CCObject
fn addAction removeAllActions removeAllActionsFromTarget removeAction removeActionByTag
fn getActionByTag numberOfRunningActionsInTarget pauseTarget resumeTarget pauseAllRunningActions
fn resumeTargets
class CCMotionStreak : CCNodeRGBA
fn create*2 tintWithColor reset setPosition getTexture setTexture setBlendFunc getBlendFunc setColor
fn getColor getOpacity setOpacity setOpacityModifyRGB isOpacityModifyRGB isFastMode setFastMode
fn isStartingPositionInitialized setStartingPositionInitialized
class CCAnimationFrame : CCObject collect
fn new new_local .call delete initWithSpriteFrame getSpriteFrame setSpriteFrame getDelayUnits
fn setDelayUnits getUserInfo setUserInfo
class CCAnimation : CCObject
fn create*2 createWithSpriteFrames*2 addSpriteFrame addSpriteFrameWithFileName addSpriteFrameWithTexture
fn getTotalDelayUnits getDelayPerUnit setDelayPerUnit getDuration copy getFrames setFrames
fn getRestoreOriginalFrame setRestoreOriginalFrame getLoops setLoops
class CCAnimationCache : CCObject
fn addAnimation removeAnimationByName animationByName sharedAnimationCache purgeSharedAnimationCache
fn addAnimationsWithDictionary addAnimationsWithFile
class CCAtlasNode : CCNodeRGBA
fn getTextureAtlas setTextureAtlas getTexture setTexture getColor setColor getQuadsToDraw
fn setQuadsToDraw getOpacity setOpacity updateAtlasValues isOpacityModifyRGB setOpacityModifyRGB create
class CCCamera : CCObject collect
fn new new_local .call init description setDirty isDirty restore locate setEyeXYZ setCenterXYZ
fn setUpXYZ getEyeXYZ getCenterXYZ getUpXYZ getZEye
class CCLabelAtlas : CCAtlasNode
fn updateAtlasValues setString getString getTexture setTexture create*2
class CCLabelBMFont : CCSpriteBatchNode collect
fn new new_local .call delete init setString*2 setCString getString setAnchorPoint setAlignment
fn setWidth setLineBreakWithoutSpace setScale setScaleX setScaleY setFntFile getFntFile setColor
fn getColor getOpacity setOpacity isOpacityModifyRGB setOpacityModifyRGB purgeCachedData create*3
class CCLabelTTF : CCSprite collect
fn new new_local .call delete init setString getString getHorizontalAlignment
fn setHorizontalAlignment getVerticalAlignment setVerticalAlignment getDimensions setDimensions
fn getFontSize setFontSize getFontName setFontName enableShadow disableShadow enableStroke
fn disableStroke create*4
class CCMenu : CCLayerRGBA
fn alignItemsVertically alignItemsVerticallyWithPadding alignItemsHorizontally
fn alignItemsHorizontallyWithPadding alignItemsInColumnsWithArray alignItemsInRowsWithArray
fn setHandlerPriority addChild setOpacity getOpacity setColor getColor setOpacityModifyRGB
fn isOpacityModifyRGB isEnabled setEnabled create createWithItem createWithArray
class CCMenuItem : CCNodeRGBA
fn rect activate selected unselected setEnabled isEnabled isSelected registerScriptTapHandler
fn unregisterScriptTapHandler create
class CCMenuItemLabel : CCMenuItem
fn setString setOpacity getOpacity setColor getColor setDisabledColor getDisabledColor setLabel
fn getLabel activate selected unselected setEnabled setOpacityModifyRGB isOpacityModifyRGB create
class CCMenuItemAtlasFont : CCMenuItemLabel
fn create
class CCMenuItemFont : CCMenuItemLabel
fn setFontSize fontSize setFontName fontName setFontSizeObj fontSizeObj setFontNameObj fontNameObj
fn create
class CCMenuItemSprite : CCMenuItem
fn setColor getColor setOpacity getOpacity setNormalImage getNormalImage setSelectedImage
fn getSelectedImage setDisabledImage getDisabledImage selected unselected setEnabled
fn setOpacityModifyRGB isOpacityModifyRGB create*2
class CCMenuItemImage : CCMenuItemSprite
fn setColor getColor setOpacity getOpacity setNormalSpriteFrame setSelectedSpriteFrame
fn setDisabledSpriteFrame create*3
class CCMenuItemToggle : CCMenuItem
fn setColor getColor setOpacity getOpacity setSelectedIndex getSelectedIndex setSubItems
fn getSubItems addSubItem selectedItem activate selected unselected setEnabled setOpacityModifyRGB
fn isOpacityModifyRGB create
class CCParallaxNode : CCNode
fn addChild*2 removeChild removeAllChildrenWithCleanup visit create
class CCParticleSystem : CCNode
fn getGravity setGravity getSpeed setSpeed getSpeedVar setSpeedVar getTangentialAccel
fn setTangentialAccel getTangentialAccelVar setTangentialAccelVar getRadialAccel setRadialAccel
fn getRadialAccelVar setRadialAccelVar getStartRadius setStartRadius getStartRadiusVar
fn setStartRadiusVar getEndRadius setEndRadius getEndRadiusVar setEndRadiusVar getRotatePerSecond
fn setRotatePerSecond getRotatePerSecondVar setRotatePerSecondVar addParticle initParticle
fn stopSystem resetSystem isFull updateQuadWithParticle postStep getParticleCount getDuration
fn setDuration getSourcePosition setSourcePosition getPosVar setPosVar getLife setLife getLifeVar
fn setLifeVar getAngle setAngle getAngleVar setAngleVar getStartSize setStartSize getStartSizeVar
fn setStartSizeVar getEndSize setEndSize getEndSizeVar setEndSizeVar setStartColor getStartColor
fn setStartColorVar getStartColorVar setEndColor getEndColor setEndColorVar getEndColorVar
fn setStartSpin getStartSpin setStartSpinVar getStartSpinVar setEndSpin getEndSpin setEndSpinVar
fn getEndSpinVar setEmissionRate getEmissionRate getTotalParticles isAutoRemoveOnFinish
fn setAutoRemoveOnFinish getEmitterMode setEmitterMode getTexture setTexture getBlendFunc
fn setBlendFunc setScale setRotation setScaleX setScaleY isActive isBlendAdditive setBlendAdditive
fn getBatchNode setBatchNode getPositionType setPositionType initWithFile initWithTotalParticles
fn create
class CCParticleSystemQuad : CCParticleSystem collect
fn new new_local .call postStep*2 setDisplayFrame setTexture setTextureWithRect setBatchNode setTotalParticles*2
fn updateQuadWithParticle create*2
class CCParticleFire : CCParticleSystemQuad
fn create
class CCParticleFireworks : CCParticleSystemQuad
fn create
class CCParticleSun : CCParticleSystemQuad
fn create
class CCParticleGalaxy : CCParticleSystemQuad
fn create
class CCParticleFlower : CCParticleSystemQuad
fn create
class CCParticleMeteor : CCParticleSystemQuad
fn create
class CCParticleSpiral : CCParticleSystemQuad
fn create
class CCParticleExplosion : CCParticleSystemQuad
fn create
class CCParticleSmoke : CCParticleSystemQuad
fn create
class CCParticleSnow : CCParticleSystemQuad
fn create
class CCParticleRain : CCParticleSystemQuad
fn create
class CCParticleBatchNode : CCNode
fn addChild*3 insertChild removeChild reorderChild removeChildAtIndex removeAllChildrenWithCleanup disableParticle
fn getTexture setTexture setBlendFunc getBlendFunc create createWithTexture
var __CCTextureProtocol__
class CCProgressTimer : CCNodeRGBA
fn getType getPercentage getSprite setPercentage setSprite setType setReverseProgress setAnchorPoint
fn setColor getColor getOpacity setOpacity setOpacityModifyRGB isOpacityModifyRGB create getMidpoint
fn setMidpoint getBarChangeRate setBarChangeRate isReverseDirection setReverseDirection
class CCTextFieldTTF : CCLabelTTF
fn attachWithIME detachWithIME getCharCount setColorSpaceHolder getColorSpaceHolder setString
fn getString setPlaceHolder getPlaceHolder textFieldWithPlaceHolder*2
class CCTileMapAtlas : CCAtlasNode
fn setTile releaseMap tileAt create
class CCTMXLayer : CCSpriteBatchNode
fn setLayerSize getLayerSize setMapTileSize getMapTileSize setTiles getTiles setTileSet getTileSet
fn setLayerOrientation getLayerOrientation setProperties getProperties releaseMap tileAt tileGIDAt
fn setTileGID*2 removeTileAt positionAt propertyNamed setupTiles setLayerName getLayerName create
class CCTMXObjectGroup : CCObject
fn setPositionOffset getPositionOffset setProperties getProperties setObjects getObjects
fn setGroupName getGroupName propertyNamed objectNamed
class CCTMXTiledMap : CCNode
fn setMapSize getMapSize setTileSize getTileSize setMapOrientation getMapOrientation
fn setObjectGroups getObjectGroups setProperties getProperties layerNamed objectGroupNamed
fn propertyNamed propertiesForGID create createWithXML
class CCTMXLayerInfo : CCObject
fn getProperties setProperties
class CCTMXTilesetInfo : CCObject
fn rectForGID
class CCTMXMapInfo : CCObject
fn setOrientation getOrientation setMapSize getMapSize setTileSize getTileSize setLayers getLayers
fn setTilesets getTilesets setObjectGroups getObjectGroups setParentElement getParentElement
fn setParentGID getParentGID setLayerAttribs getLayerAttribs setStoringCharacters
fn getStoringCharacters setProperties getProperties setTileProperties getTileProperties
fn setCurrentString getCurrentString setTMXFileName getTMXFileName startElement endElement
fn textHandler parseXMLFile parseXMLString formatWithTMXFile formatWithXML
class CCTouch : CCObject
fn getLocation getPreviousLocation getDelta getLocationInView getPreviousLocationInView setTouchInfo
fn getID
class CCEvent : CCObject
class CCSet : CCObject
fn copy count addObject removeObject removeAllObjects containsObject anyObject
class SimpleAudioEngine
fn sharedEngine preloadBackgroundMusic playBackgroundMusic stopBackgroundMusic pauseBackgroundMusic
fn resumeBackgroundMusic rewindBackgroundMusic willPlayBackgroundMusic isBackgroundMusicPlaying
fn getBackgroundMusicVolume setBackgroundMusicVolume getEffectsVolume setEffectsVolume playEffect
fn stopEffect preloadEffect unloadEffect pauseEffect resumeEffect pauseAllEffects resumeAllEffects
fn stopAllEffects
class CCScale9Sprite : CCNodeRGBA collect
fn new new_local .call delete getOriginalSize getPreferredSize setPreferredSize getCapInsets
fn setCapInsets getInsetLeft setInsetLeft getInsetTop setInsetTop getInsetRight setInsetRight
fn getInsetBottom setInsetBottom setContentSize visit init initWithBatchNode*2 initWithFile*4 create*5
fn initWithSpriteFrame*2 createWithSpriteFrame*2 initWithSpriteFrameName*2 createWithSpriteFrameName*2
fn resizableSpriteWithCapInsets setOpacityModifyRGB isOpacityModifyRGB setOpacity setColor
fn updateWithBatchNode setSpriteFrame
class CCControl : CCLayerRGBA collect
fn getState setEnabled isEnabled setSelected isSelected setHighlighted isHighlighted hasVisibleParents
fn needsLayout isOpacityModifyRGB setOpacityModifyRGB new new_local .call init delete onEnter onExit
fn registerWithTouchDispatcher sendActionsForControlEvents addTargetWithActionForControlEvents
fn removeTargetWithActionForControlEvents getTouchLocation isTouchInside addHandleOfControlEvent
fn removeHandleOfControlEvent
class CCControlButton : CCControl collect
fn new new_local .call delete needsLayout setEnabled setSelected setHighlighted getCurrentTitle
fn getCurrentTitleColor doesAdjustBackgroundImage setAdjustBackgroundImage getTitleLabel setTitleLabel
fn getBackgroundSprite setBackgroundSprite getPreferredSize setPreferredSize getZoomOnTouchDown
fn setZoomOnTouchDown getLabelAnchorPoint setLabelAnchorPoint getOpacity setOpacity isPushed
fn getTitleDispatchTable setTitleDispatchTable getTitleColorDispatchTable setTitleColorDispatchTable
fn getTitleLabelDispatchTable setTitleLabelDispatchTable getBackgroundSpriteDispatchTable
fn setBackgroundSpriteDispatchTable getVerticalMargin getHorizontalOrigin setMargins init
fn initWithLabelAndBackgroundSprite create*4 initWithTitleAndFontNameAndFontSize initWithBackgroundSprite
fn ccTouchBegan ccTouchMoved ccTouchEnded ccTouchCancelled getTitleForState setTitleForState
fn getTitleColorForState setTitleColorForState getTitleLabelForState setTitleLabelForState
fn setTitleTTFForState getTitleTTFForState setTitleTTFSizeForState getTitleTTFSizeForState
fn setTitleBMFontForState getTitleBMFontForState getBackgroundSpriteForState setBackgroundSpriteForState
fn setBackgroundSpriteFrameForState
class CCControlSlider : CCControl collect
fn getValue setValue getMinimumValue setMinimumValue getMaximumValue setMaximumValue*2 setEnabled
fn isTouchInside locationFromTouch getMinimumAllowedValue setMinimumAllowedValue getMaximumAllowedValue
fn setMaximumAllowedValue getThumbSprite setThumbSprite getProgressSprite setProgressSprite
fn getBackgroundSprite setBackgroundSprite new new_local .call delete initWithSprites create*2
fn needsLayout
class CCControlColourPicker : CCControl collect
fn new new_local .call delete setColor setEnabled getcolourPicker setcolourPicker getHuePicker
fn setHuePicker getBackground setBackground create init hueSliderValueChanged colourSliderValueChanged
class CCControlSwitch : CCControl collect
fn new new_local .call delete initWithMaskSprite*2 create*2 setOn*2 isOn hasMoved setEnabled
fn locationFromTouch ccTouchBegan ccTouchMoved ccTouchEnded ccTouchCancelled
class CCControlPotentiometer : CCControl collect
fn new new_local .call delete create initWithTrackSprite_ProgressTimer_ThumbSprite setValue getValue
fn setMinimumValue getMinimumValue setMaximumValue getMaximumValue setEnabled isTouchInside
fn ccTouchBegan ccTouchMoved ccTouchEnded getThumbSprite setThumbSprite getProgressTimer
fn setProgressTimer getPreviousLocation setPreviousLocation potentiometerBegan potentiometerMoved
fn potentiometerEnded distanceBetweenPointAndPoint
fn angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint
class CCControlStepper : CCControl collect
fn new new_local .call delete initWithMinusSpriteAndPlusSprite create setWraps setMinimumValue
fn setMaximumValue setValue getValue setStepValue setValueWithSendingEvent isContinuous update
fn ccTouchBegan ccTouchMoved ccTouchEnded getMinusSprite setMinusSprite getPlusSprite setPlusSprite
fn getMinusLabel setMinusLabel getPlusLabel setPlusLabel updateLayoutUsingTouchLocation
fn startAutorepeat stopAutorepeat
class CCEditBox : CCControlButton collect
fn new new_local .call delete create initWithSizeAndBackgroundSprite registerScriptEditBoxHandler
fn unregisterScriptEditBoxHandler getScriptEditBoxHandler setText getText setFont setFontName setFontSize
fn setFontColor setPlaceholderFont setPlaceholderFontName setPlaceholderFontSize setPlaceholderFontColor
fn setPlaceHolder getPlaceHolder setInputMode setMaxLength getMaxLength setInputFlag setReturnType
fn setPosition setVisible setContentSize setAnchorPoint visit onEnter onExit touchDownAction
class CCInteger : CCObject collect
fn new new_local .call getValue create
class CCScrollView : CCLayer collect
fn new new_local .call delete init registerWithTouchDispatcher create*2 initWithViewSize
fn setContentOffset getContentOffset setContentOffsetInDuration setZoomScale*2 getZoomScale
fn setZoomScaleInDuration minContainerOffset maxContainerOffset isNodeVisible pause resume isDragging
fn isTouchMoved isBounceable setBounceable getViewSize setViewSize getContainer setContainer
fn getDirection setDirection ccTouchBegan ccTouchMoved ccTouchEnded ccTouchCancelled setContentSize
fn getContentSize updateInset isClippingToBounds setClippingToBounds addChild*3 setTouchEnabled
fn unregisterScriptHandler getScriptHandler setDelegate
const kScrollViewScroll kScrollViewZoom
class CCTableViewCell : CCNode
fn getIdx setIdx reset setObjectID getObjectID
class CCTableView : CCScrollView collect
fn new new_local .call delete setVerticalFillOrder getVerticalFillOrder initWithViewSize
fn updateCellAtIndex insertCellAtIndex removeCellAtIndex reloadData dequeueCell cellAtIndex
fn scrollViewDidScroll scrollViewDidZoom ccTouchBegan ccTouchMoved ccTouchEnded ccTouchCancelled
fn _updateContentSize unregisterAllScriptHandler
const kTableViewScroll kTableViewZoom kTableCellTouched kTableCellHighLight kTableCellUnhighLight
const kTableCellWillRecycle kTableCellSizeForIndex kTableCellSizeAtIndex kNumberOfCellsInTableView
)";

// The 86 global functions of the API.
const char* const kGlobalFunctions = R"(
kmGLFreeAll kmGLPushMatrix kmGLPopMatrix kmGLMatrixMode kmGLLoadIdentity kmGLLoadMatrix
kmGLMultMatrix kmGLTranslatef kmGLRotatef kmGLScalef kmGLGetMatrix ccc3 ccc4 ccc4FFromccc3B ccc4f
ccc4FFromccc4B ccc4FEqual vertex2 vertex3 tex2 CCLuaLog CCMessageBox CCPointMake ccp CCSizeMake
CCRectMake ccpNeg ccpAdd ccpSub ccpMult ccpMidpoint ccpDot ccpCross ccpPerp ccpRPerp ccpProject
ccpRotate ccpUnrotate ccpLengthSQ ccpLength ccpDistanceSQ ccpDistance ccpNormalize ccpForAngle
ccpToAngle clampf ccpClamp ccpFromSize ccpLerp ccpFuzzyEqual ccpCompMult ccpAngleSigned ccpAngle
ccpRotateByAngle ccpLineIntersect ccpSegmentIntersect ccpIntersectPoint ccDrawPoint ccDrawPoints
ccDrawLine ccDrawRect ccDrawSolidRect ccDrawPoly ccDrawSolidPoly ccDrawCircle ccDrawQuadBezier
ccDrawCubicBezier ccDrawCatmullRom ccDrawCardinalSpline ccDrawColor4B ccDrawColor4F ccPointSize
__CCAffineTransformMake CCAffineTransformMake __CCPointApplyAffineTransform CCPointApplyAffineTransform
CCSizeApplyAffineTransform __CCSizeApplyAffineTransform CCAffineTransformMakeIdentity
CCRectApplyAffineTransform CCAffineTransformTranslate CCAffineTransformRotate CCAffineTransformScale
CCAffineTransformConcat CCAffineTransformEqualToTransform CCAffineTransformInvert
)";

// Members of registered classes, and global functions, whose engine function does not exist yet.
struct Gap
{
    // Names the class whose list holds the member, or is empty for an entry of kGlobalFunctions.
    // removeGaps and the printout both test only its first character to find the empty case.
    const char* owner;  // a class, or "" for a global function
    // The Lua name as written in the lists, without any *N suffix. removeGaps drops every
    // occurrence of it and all of its forms, so a name listed with *3 takes three functions off
    // the expected total.
    const char* name;
    // Free text printed after the name in the totals test; it is never compared.
    const char* why;
};
// Empty, so removeGaps changes nothing and the totals test prints no gap lines. Every listed
// member of a registered class and every global function must therefore currently be registered.
const std::vector<Gap> kGaps = {};

// The API's totals for all of its 257 classes.
const int kApiClasses = 257;
// Asserted as it stands: unlike functions and variables, the usertype count is not narrowed to the
// registered classes, so every usertype must be declared even while some classes are not
// registered.
const int kApiUsertypes = 269;
// Printed beside the recorded total only. The asserted function count is rebuilt from the lists of
// the registered classes plus the global list, so this value can differ from it while classes are
// unregistered.
const int kApiFunctions = 1999;
// Printed only, like the function total. The asserted variable count sums the var lines of classes
// that are both listed and registered.
const int kApiVariables = 81;
// Printed only; the lists hold exactly one array line, mat under kmMat4.
const int kApiArrays = 1;
// Printed only. It equals the 452 global constants plus the 31 names on the const lines: 15 under
// CCImage, 5 under CCHttpRequest, 2 under CCScrollView and 9 under CCTableView.
const int kApiConstants = 483;
// Printed beside the recorded global function count. The assertion compares the recorded names
// with the kGlobalFunctions words instead of using this number.
const int kApiGlobalFunctions = 86;
// Asserted directly, both as the number of global constant registrations and as the global share
// of the recorded constant total. It counts repeats of a name, so it exceeds the 442 distinct
// names checked below.
const int kApiGlobalConstants = 452;

// What the lists say of a class, in the form the recorder gives.
using ExpectedClass = RegisteredClass;

// Splits on any run of whitespace. Leading, trailing and repeated spaces or newlines yield no
// empty words, and a blank or space-only text gives an empty vector, which readApi uses to skip
// blank lines.
std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    // Extraction with >> skips whitespace before each word and fails at the end of the text, which
    // ends the loop without adding a last empty word.
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

// Parses kApi one line at a time. The first word picks the kind and the rest are its items, and
// each class line makes its class current so that the following fn, var, array and const lines
// attach to it. Class names are appended to *order in list order without clearing it first, and
// lines of any other kind are ignored.
std::map<std::string, ExpectedClass> readApi(std::vector<std::string>* order)
{
    std::map<std::string, ExpectedClass> classes;
    std::istringstream in(kApi);
    // Each fn, var, array or const line is attached through this pointer, so in the lists it must
    // come after a class line.
    ExpectedClass* current = nullptr;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> w = words(line);
        // The raw string begins with a newline, so its first line is empty and is skipped here, as
        // are any blank lines between blocks.
        if (w.empty())
            continue;
        // kind is copied, not referenced, because the erase below shifts the words down and would
        // change w[0].
        const std::string kind = w[0];
        // Dropping the kind leaves w[0] as the class name on class lines, and every word as an
        // item on member lines.
        w.erase(w.begin());
        if (kind == "class") {
            order->push_back(w[0]);
            // operator[] creates the entry with an empty base and collector false, and these stand
            // unless the line says otherwise. A class line without ':' therefore expects
            // tolua_cclass to have received a null or empty base, which the recorder stores as an
            // empty string.
            current = &classes[w[0]];
            // Words after the name may come in any order: ':' consumes the next word as the base,
            // 'collect' sets collector, and other words are ignored. Example: 'class
            // CCNotificationCenter : CCObject collect' gives base CCObject and collector true.
            for (size_t i = 1; i < w.size(); ++i) {
                if (w[i] == ":")
                    current->base = w[++i];
                else if (w[i] == "collect")
                    current->collector = true;
            }
        } else if (kind == "fn") {
            for (const std::string& item : w) {
                // A word with no '*' has star == npos, so substr(0, npos) keeps the whole word and
                // the count is 1. 'addChild*3' splits into the name addChild with 3 forms, and
                // names such as '.call' pass through unchanged.
                const size_t star = item.find('*');
                const std::string name = item.substr(0, star);
                // order gets the name once per appearance, while forms[name] is overwritten rather
                // than added to, so a class must list each name once with its total count. The
                // recorder likewise enters a name in order only on its first registration.
                current->order.push_back(name);
                // std::stoi reads the digits after '*', so 'create*5' expects five tolua_function
                // calls named create within the class.
                current->forms[name] = star == std::string::npos ? 1 : std::stoi(item.substr(star + 1));
            }
        } else if (kind == "var") {
            // Variables, arrays and constants keep list order, just as the recorder keeps
            // registration order. The tests compare them as whole vectors, so order matters as
            // much as membership.
            current->variables.insert(current->variables.end(), w.begin(), w.end());
        } else if (kind == "array") {
            current->arrays.insert(current->arrays.end(), w.begin(), w.end());
        } else if (kind == "const") {
            current->constants.insert(current->constants.end(), w.begin(), w.end());
        }
    }
    // Classes are keyed by name and the map iterates alphabetically, so the list order is kept
    // only in *order.
    return classes;
}

// The lists without the gaps of the engine.
void removeGaps(std::map<std::string, ExpectedClass>* classes, std::vector<std::string>* globals)
{
    // Each entry removes one name from either the global list or one class's expectations. With
    // kGaps empty this loop does nothing.
    for (const Gap& gap : kGaps) {
        // An empty owner string marks a global function. std::remove followed by erase drops every
        // occurrence of that name from the global list.
        if (*gap.owner == '\0') {
            globals->erase(std::remove(globals->begin(), globals->end(), gap.name), globals->end());
            continue;
        }
        // operator[] would add an empty class for an owner that is not in the lists. Such an entry
        // is absent from the order vector and so is never checked, because the tests walk the
        // order.
        ExpectedClass& cls = (*classes)[gap.owner];
        cls.order.erase(std::remove(cls.order.begin(), cls.order.end(), gap.name), cls.order.end());
        // Erasing from forms removes all forms of the name at once, so functionCount drops by its
        // full count. The variables, arrays and constants of the class are left as listed.
        cls.forms.erase(gap.name);
    }
}

// The lists in their order, without the gaps of the engine.
struct ExpectedApi
{
    // Class names in the order of kApi's class lines. The tests walk this rather than the map, so
    // their failures and sums follow the list.
    std::vector<std::string> order;
    // Per-class expectations, already stripped of gaps.
    std::map<std::string, ExpectedClass> classes;
    // Global function names from kGlobalFunctions in their written order, minus global gaps. This
    // is compared whole against the recorder's globalFunctions, so both order and repeats count.
    std::vector<std::string> globals;
};

// Builds the expectations afresh on each call. The member and totals tests use this, while the
// order test reads the raw lists through readApi, since gaps never remove classes.
ExpectedApi expectedApi()
{
    ExpectedApi api;
    // readApi appends to api.order, which is still empty here.
    api.classes = readApi(&api.order);
    api.globals = words(kGlobalFunctions);
    // Gaps are removed only after both lists are read, so a gap may name any listed class or
    // global function.
    removeGaps(&api.classes, &api.globals);
    return api;
}

// Gives the expected number of tolua_function calls for a class as the sum of its forms. CCPoint
// lists new*2 new_local*2 .call*2 equals, giving 2+2+2+1 = 7, because the recorder counts every
// call even when a name repeats.
int functionCount(const ExpectedClass& cls)
{
    int count = 0;
    for (const auto& entry : cls.forms)
        count += entry.second;
    return count;
}

// Shares one recorded registration among all tests of the suite, so the engine registration runs
// once on a single fresh Lua state rather than once per test.
class ScriptApiRegistration : public ::testing::Test
{
protected:
    // Runs before the first test of the suite. The returned Registration is kept in heap storage
    // until TearDownTestSuite, and the tests read it only through registration().
    static void SetUpTestSuite() { s_registration = new Registration(recordEngineRegistration()); }
    static void TearDownTestSuite()
    {
        // After this, registration() has nothing to return. It is meant to be called only from
        // tests of this suite, which run between set-up and tear-down.
        delete s_registration;
        s_registration = nullptr;
    }
    // Returns a const reference, so no test can change what the next test sees.
    static const Registration& registration() { return *s_registration; }

private:
    static Registration* s_registration;
};

// Static member storage, which is null outside the suite's set-up and tear-down window.
Registration* ScriptApiRegistration::s_registration = nullptr;

// For every listed class in list order, checks that it was registered and that each recorded field
// equals its list, then checks the global functions. A recorded class that is not in the lists is
// not examined here, but the class count in the totals test catches it.
TEST_F(ScriptApiRegistration, EveryRegisteredClassHasTheBaseNamesAndFormsOfItsList)
{
    // Built inside the test, so nothing another test does can change these expectations.
    ExpectedApi api = expectedApi();

    for (const std::string& name : api.order) {
        // Labels every failure below with the class name, since the assertions themselves name
        // only the fields.
        SCOPED_TRACE(name);
        const auto found = registration().classes.find(name);
        // A listed class missing from the registration ends the whole test here, so the later
        // classes and the global check are not reported until it is registered.
        ASSERT_NE(found, registration().classes.end());
        // operator[] is used on the expectations map, which readApi filled for every name in
        // order.
        const ExpectedClass& want = api.classes[name];
        const RegisteredClass& got = found->second;
        // Base and collector come only from tolua_cclass. A class opened as a module but never
        // passed to cclass still has an entry, with an empty base and no collector.
        EXPECT_EQ(got.base, want.base);
        EXPECT_EQ(got.collector, want.collector);
        // Compares the first-registration order of Lua names, then the per-name form counts. A
        // name registered one time fewer than its *N fails only the forms check, while a name
        // registered out of place fails the order check.
        EXPECT_EQ(got.order, want.order);
        EXPECT_EQ(got.forms, want.forms);
        // Variables, arrays and constants are named only when registered inside a class module.
        // Constants outside any class go to the global list instead, and are checked in their own
        // test.
        EXPECT_EQ(got.variables, want.variables);
        EXPECT_EQ(got.arrays, want.arrays);
        EXPECT_EQ(got.constants, want.constants);
    }
    // Every tolua_function call made with no class module open is recorded here in call order and
    // with repeats, so the global list must match exactly.
    EXPECT_EQ(registration().globalFunctions, api.globals);
}

// Checks only the relative order of classes that are both listed and registered. Each side is
// filtered down to the common classes and the two sequences must be equal, so unlisted or
// unregistered classes do not disturb the result.
TEST_F(ScriptApiRegistration, ClassesComeInTheOrderOfTheApi)
{
    std::vector<std::string> order;
    // Reads the raw lists rather than expectedApi, since gaps affect only members and never
    // classes.
    readApi(&order);
    std::vector<std::string> registeredListed;
    // classOrder has one entry per tolua_cclass call, so a class registered twice would appear
    // twice on this side but once on the other.
    for (const std::string& name : registration().classOrder) {
        if (std::find(order.begin(), order.end(), name) != order.end())
            registeredListed.push_back(name);
    }
    std::vector<std::string> listedRegistered;
    for (const std::string& name : order) {
        // classes.count also finds entries that were created only by opening a module, without
        // tolua_cclass, so such a class counts as registered on this side.
        if (registration().classes.count(name))
            listedRegistered.push_back(name);
    }
    // Example: lists A, B, C with only C and A registered, in that order, give [C, A] against [A,
    // C] and fail. With A registered before C, both sides are [A, C].
    EXPECT_EQ(registeredListed, listedRegistered);
}

// Checks global constants three ways: by registration count, by distinct name, and by value for
// the ten blend factor names registered twice and for three single values.
TEST_F(ScriptApiRegistration, GlobalConstantsAreAllRegisteredAndBlendFactorsTwiceAlike)
{
    const auto& constants = registration().globalConstants;
    // Counts registrations, repeats included, against the API's 452.
    EXPECT_EQ(static_cast<int>(constants.size()), kApiGlobalConstants);
    std::map<std::string, std::vector<double>> byName;
    // Groups each registration's value under its name, keeping registration order within a name.
    for (const auto& c : constants)
        byName[c.first].push_back(c.second);
    // 452 registrations over 442 names leave 10 extra registrations. With the ten names below
    // having exactly two each, the other 432 names hold 452 - 20 = 432 registrations, which is one
    // each.
    EXPECT_EQ(static_cast<int>(byName.size()), 442);
    for (const char* twice : {"GL_ZERO", "GL_ONE", "GL_SRC_COLOR", "GL_ONE_MINUS_SRC_COLOR", "GL_SRC_ALPHA",
                              "GL_ONE_MINUS_SRC_ALPHA", "GL_DST_ALPHA", "GL_ONE_MINUS_DST_ALPHA",
                              "GL_DST_COLOR", "GL_ONE_MINUS_DST_COLOR"}) {
        // Labels failures with the constant's name, since the assertions show only sizes and
        // values.
        SCOPED_TRACE(twice);
        // ASSERT stops the test before [1] is read when a name has fewer than two values. An
        // absent name would also insert an empty vector here, but only after the distinct-name
        // count has been taken.
        ASSERT_EQ(byName[twice].size(), 2u);
        // The two registrations of each name must carry the same value, compared exactly as
        // doubles.
        EXPECT_EQ(byName[twice][0], byName[twice][1]);
    }
    // Reads the first registration of each of these names, and each must hold exactly the value
    // shown.
    EXPECT_EQ(byName["kCCFlipedAll"][0], 3758096384.0);
    EXPECT_EQ(byName["kCCNodeTagInvalid"][0], -1.0);
    EXPECT_EQ(byName["kCCMenuHandlerPriority"][0], -128.0);
}

// Prints the registration's totals beside the API's and checks them against the lists
// restricted to the registered classes: what remains is the classes not listed yet and the gaps.
TEST_F(ScriptApiRegistration, TotalsMatchTheListsOfTheRegisteredClasses)
{
    // Expectations with gaps removed, so the sums below leave out members recorded as not yet
    // having an engine function.
    ExpectedApi api = expectedApi();

    // The function total starts with the expected global functions, because the recorder's
    // function count includes global registrations as well as class ones.
    int functions = static_cast<int>(api.globals.size());
    int variables = 0;
    int arrays = 0;
    int classConstants = 0;
    int listedRegistered = 0;
    // Sums only classes that are both listed and registered, in list order. Classes not registered
    // yet contribute nothing, which keeps the totals comparable while the API is incomplete.
    for (const std::string& name : api.order) {
        if (!registration().classes.count(name))
            continue;
        // Counts listed classes that have an entry in the registration, for comparison with the
        // number of tolua_cclass calls.
        ++listedRegistered;
        // Reads the expectations prepared by expectedApi, so gap members are already left out of
        // the forms and order.
        const ExpectedClass& cls = api.classes[name];
        functions += functionCount(cls);
        variables += static_cast<int>(cls.variables.size());
        arrays += static_cast<int>(cls.arrays.size());
        // Class constants are kept apart from the 452 global ones, which are added in the last
        // check.
        classConstants += static_cast<int>(cls.constants.size());
    }
    const Registration& r = registration();
    // One entry per tolua_cclass call, repeats included.
    const int classes = static_cast<int>(r.classOrder.size());
    // Writes to stdout, so the totals show in the test log whether or not the checks below pass.
    // Each pair is the recorded value followed by the API total.
    std::printf("registration: %d of %d classes, %d of %d usertypes, %d of %d functions (%d of %d global), "
                "%d of %d variables, %d of %d arrays, %d of %d constants (%d of %d global)\n",
                classes, kApiClasses, r.usertypes, kApiUsertypes, r.functions, kApiFunctions,
                static_cast<int>(r.globalFunctions.size()), kApiGlobalFunctions, r.variables, kApiVariables,
                r.arrays, kApiArrays, r.constants, kApiConstants,
                static_cast<int>(r.globalConstants.size()), kApiGlobalConstants);
    // Lists each gap as owner:name, or as just name for a global function, followed by its reason.
    for (const Gap& gap : kGaps)
        std::printf("  not registered: %s%s%s (%s)\n", gap.owner, *gap.owner ? ":" : "", gap.name, gap.why);

    // Also fails when tolua_cclass runs twice for one class, since classes counts calls while
    // listedRegistered counts names.
    EXPECT_EQ(classes, listedRegistered);  // every registered class is one of the lists
    // Compared with the full API total, not with a total narrowed to the registered classes.
    EXPECT_EQ(r.usertypes, kApiUsertypes);
    // Exactly one tolua_module call is expected across the whole registration.
    EXPECT_EQ(r.modules, 1);
    // One beginmodule for the outer module plus one per class. With 257 classes registered, 258
    // begins are expected, and the equal count of ends means every begin is closed.
    EXPECT_EQ(r.begins, classes + 1);
    EXPECT_EQ(r.ends, classes + 1);
    // Each tolua_function call counts once, so this compares every form of every registered listed
    // class, plus the global functions, with the recorder's count.
    EXPECT_EQ(r.functions, functions);
    // The recorder counts variables and arrays wherever they are registered, but they are expected
    // only from registered listed classes. Any registered outside a class would make these totals
    // differ.
    EXPECT_EQ(r.variables, variables);
    EXPECT_EQ(r.arrays, arrays);
    // All global constant registrations, repeats included, plus the const lines of registered
    // listed classes. With every listed class registered this is 452 + 31 = 483, the API's total.
    EXPECT_EQ(r.constants, kApiGlobalConstants + classConstants);
}

}
