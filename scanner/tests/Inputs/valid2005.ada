-- Valid Ada 2005 (scanned with -2005): interfaces, overriding indicators,
-- null and abstract procedures, null exclusions, anonymous access types,
-- limited and private with clauses, extended return statements.
limited with Shapes;
private with Ada.Text_IO;
package Modern is
   type Printable is interface;
   procedure Print (P : Printable) is abstract;
   function Image (P : Printable) return String is abstract;
   procedure Reset (P : in out Printable) is null;
   type Lim is limited interface and Printable;
   type Sync is synchronized interface;
   type Tsk is task interface;
   type Prot is protected interface;
   type Obj is new Printable with record
      Link : access Obj;
      Other : not null access constant Integer;
      Op : access procedure (X : Integer);
   end record;
   overriding procedure Print (O : Obj);
   not overriding procedure Extra (O : Obj; R : not null access Obj'Class);
   overriding function Image (O : Obj) return String;
   function Make return access Obj;
   function Build (N : Integer) return Obj;
   task type Runner is new Tsk with
      entry Go;
   end Runner;
   protected type Guard is new Prot with
      overriding procedure Lock;
   private
      Held : Boolean := False;
   end Guard;
   type Named is access all Obj'Class;
   X : not null Named := null;
   generic
      type T is interface;
      type U is new T with private;
      type V is limited interface;
      type W is not null access all Integer;
   package Gen_Intf is
   end Gen_Intf;
end Modern;

package body Modern is
   overriding procedure Print (O : Obj) is null;
   procedure Extra (O : Obj; R : not null access Obj'Class) is
   begin
      null;
   end Extra;
   overriding function Image (O : Obj) return String is
   begin
      return "obj";
   end Image;
   function Make return access Obj is
   begin
      return null;
   end Make;
   function Build (N : Integer) return Obj is
   begin
      return Result : Obj do
         Result.Op := null;
      end return;
   end Build;
   task body Runner is
   begin
      accept Go;
   end Runner;
   protected body Guard is
      overriding procedure Lock is
      begin
         Held := True;
      end Lock;
   end Guard;
end Modern;
