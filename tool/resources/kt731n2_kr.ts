<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>MainWindow</name>
    <message>
        <source>LAB_MAIN_TITLE</source>
        <translation>KT900 펌웨어 업데이트</translation>
    </message>
</context>
<context>
    <name>WidgetNoDeviceDetected</name>
    <message>
        <source>LAB_NON_DECT_TITLE</source>
        <translation>장치가 감지되지 않음</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES_2</source>
        <translation>1.이 장치를 사용 중인 모든 프로그램을 닫으십시오(예: Lensworks, Streamory, OBS)</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES</source>
        <translation>2.KT900이 제대로 연결되었는지 확인한 후 다시 새로 고침하십시오.</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_LINK</source>
        <translation>문제가 계속되나요?</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>종료</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_REDECT</source>
        <translation>새로 고침</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_TITLE</source>
        <translation>장치 이상이 감지되었습니다.</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_DES</source>
        <translation>아래 링크를 클릭하여 FAQ 안내를 참조하십시오.</translation>
    </message>
</context>
<context>
    <name>WidgetSuggestUpgrade</name>
    <message>
        <source>LAB_UPDATE_TITLE</source>
        <translation>새 버전이 있습니다. 최신 버전으로 업데이트하는 것을 권장합니다</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>현재 버전:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>업데이트 버전:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>업데이트 정보:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>종료</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>계속</translation>
    </message>
</context>
<context>
    <name>WidgetLatestVersion</name>
    <message>
        <source>LAB_SAME_TITLE</source>
        <translation>이미 업데이트 버전을 사용하고 있습니다</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>현재 버전:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>업데이트 버전:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>종료</translation>
    </message>
</context>
<context>
    <name>WidgetDowngrade</name>
    <message>
        <source>LAB_DOWN_TITLE</source>
        <translation>현재 버전이 업데이트 버전보다 최신입니다. 이전 버전으로 되돌리시겠습니까?</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>현재 버전:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>업데이트 버전:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>업데이트 정보:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>종료</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>계속</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeConfirm</name>
    <message>
        <source>LAB_CONFIRMATION_TITLE</source>
        <translation>펌웨어 업데이트 확인</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES01</source>
        <translation>1.이 업데이트는 약 2분 정도 걸립니다</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES02</source>
        <translation>2.업데이트 중에는 장치를 분리하지 마십시오.</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES03</source>
        <translation>3.업데이트가 실패할 수 있으므로 장치를 점유하는 애플리케이션을 사용하지 마십시오.</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>종료</translation>
    </message>
    <message>
        <source>LAB_START_UPDATE</source>
        <translation>업데이트 시작</translation>
    </message>
</context>
<context>
    <name>WidgetUpgrading</name>
    <message>
        <source>LAB_BURNIN_TITLE</source>
        <translation>업데이트 중입니다. 장치를 분리하지 마십시오</translation>
    </message>
    <message>
        <source>LAB_MINUTES_REMAINING</source>
        <translation>%1분 남음</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeFail</name>
    <message>
        <source>LAB_FAIL_TITLE</source>
        <translation>업데이트 실패</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES01</source>
        <translation>아래 링크를 따라 문제를 해결하십시오:</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_1</source>
        <translation>1. 문제 해결 방법은 </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_2</source>
        <translation>FAQ</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_3</source>
        <translation>를 참조하십시오</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_1</source>
        <translation>2. </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_2</source>
        <translation>기술 지원팀</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_3</source>
        <translation>에 도움을 요청하십시오</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>WidgetUpgardeSuccess</name>
    <message>
        <source>LAB_SUCCESS_DES_01</source>
        <translation>업데이트를 완료하려면 시스템 전원을 끈 후 다시 켜십시오.</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>현재 버전:</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>확인</translation>
    </message>
</context>
</TS>
